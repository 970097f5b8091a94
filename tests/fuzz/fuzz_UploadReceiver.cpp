// The parts of an upload as they come off the wire, into the receiver and on
// to the settings: parts parted by lines "----", each a first line
// "name<TAB>file name" and its bytes, handed over in two pieces.
#include "ArcSettings.h"
#include "DataDirectory.h"
#include "FuzzInput.h"
#include "ServiceFuzz.h"
#include "UploadReceiver.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLikeTheService();
    static QTemporaryDir root;
    static const DataDirectory directory(root.path());
    static const bool prepared = directory.prepare();
    if (!prepared)
        std::abort();

    const QList<QByteArray> parts = FuzzInput::parts(FuzzInput::bytes(data, size), 8);
    UploadReceiver receiver(directory, 64 * 1024);
    bool going = true;
    for (const QByteArray& part : parts) {
        if (!going || part.isEmpty())
            break;
        const qsizetype lineEnd = part.indexOf('\n');
        const QByteArray head = part.left(lineEnd < 0 ? part.size() : lineEnd);
        const QByteArray body = lineEnd < 0 ? QByteArray() : part.mid(lineEnd + 1);
        const qsizetype tab = head.indexOf('\t');
        going = receiver.beginPart(head.left(tab < 0 ? head.size() : tab).toStdString(),
                                   tab < 0 ? std::string() : head.mid(tab + 1).toStdString());
        const qsizetype half = body.size() / 2;
        going = going && receiver.receive(body.constData(), static_cast<size_t>(half))
            && receiver.receive(body.constData() + half, static_cast<size_t>(body.size() - half));
    }
    if (going && receiver.finish() && receiver.hasFile()) {
        if (QFile(receiver.uploadPath()).size() != receiver.fileSize())
            std::abort();
        (void)ArcSettings::fromFields(receiver.fields());
    }
    return 0;
}
