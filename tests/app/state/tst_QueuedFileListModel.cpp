/*
 * Checks that a list model mirrors an upload queue. Each test changes the queue through its own
 * calls and reads the outcome back from the model's rows and roles, so data flows one way, from
 * queue to model. Signal spies and QAbstractItemModelTester, which checks the model's consistency
 * as it signals, watch how rows change as well as what they hold. The queue and the library are
 * declared before the model that points at them, so they are destroyed after it.
 */
#include "LibraryRepository.h"
#include "QueuedFileListModel.h"
#include "UploadQueueCubit.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {
// Reads one role of every row as text, so a single list comparison covers the row count, the order
// and the values.
QStringList column(const QueuedFileListModel& model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row), role).toString();
    return values;
}
} // namespace

class TestQueuedFileListModel : public QObject {
    Q_OBJECT

private slots:
    void followsTheQueueRowByRow()
    {
        UploadQueueCubit queue;
        QueuedFileListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCubit(&queue);

        // The spies start after setCubit, so they count only what later changes of the queue
        // cause.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        const QString a = queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1536);
        const QString b = queue.addFile(QStringLiteral("b.md"), QStringLiteral("/b.md"), 10);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(column(model, QueuedFileListModel::FileIdRole), (QStringList{a, b}));
        // 1536 / 1024 = 1.5, hence KB; 10 bytes are too few for that unit and stay in B.
        QCOMPARE(column(model, QueuedFileListModel::SizeLabelRole), (QStringList{"1.5 KB", "10 B"}));
        QCOMPARE(column(model, QueuedFileListModel::TypeLabelRole), (QStringList{"PDF", "MD"}));

        queue.updateStatus(a, QueuedFileStatus::failed, QStringLiteral("http://p/a.png"), QStringLiteral("d-a"));
        // One updateStatus call sets the status, the preview address and the document id, yet must
        // give a single dataChanged. Its first argument is the top-left index, here row 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.constFirst().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(column(model, QueuedFileListModel::StatusRole), (QStringList{"failed", "processing"}));
        QCOMPARE(column(model, QueuedFileListModel::PreviewUrlRole), (QStringList{"http://p/a.png", ""}));
        QCOMPARE(model.data(model.index(0), QueuedFileListModel::OpenableRole).toBool(), true);
        QCOMPARE(model.data(model.index(1), QueuedFileListModel::OpenableRole).toBool(), false);

        queue.remove(a);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(column(model, QueuedFileListModel::FileIdRole), QStringList{b});
        // Adding, updating and removing must not reset the model: a reset makes an attached view
        // drop its selection.
        QCOMPARE(reset.count(), 0);
    }

    void limitShowsTheNewestFiles()
    {
        UploadQueueCubit queue;
        QueuedFileListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLimit(3);
        model.setCubit(&queue);
        for (int i = 0; i < 5; ++i)
            queue.addFile(QStringLiteral("f.txt"), QStringLiteral("/f.txt"), 1);
        QCOMPARE(model.rowCount(), 3);
        // Read by name through the meta-object, as QML does; an undeclared property would come
        // back as 0.
        QCOMPARE(model.property("count").toInt(), 3);
        // Five files get file-0 to file-4. With a limit of 3 the two oldest drop out and the rest
        // keep queue order.
        QCOMPARE(column(model, QueuedFileListModel::FileIdRole), (QStringList{"file-2", "file-3", "file-4"}));
        queue.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void doneCardOpensOnlyWithAStoredPdf()
    {
        // A done file whose entry the library does not know (yet) is not clickable.
        UploadQueueCubit queue;
        LibraryRepository library(QDir::tempPath() + QStringLiteral("/no-such-library-dir"));
        QueuedFileListModel model;
        model.setLibrary(&library);
        model.setCubit(&queue);
        const QString id = queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        queue.updateStatus(id, QueuedFileStatus::done, std::nullopt, QStringLiteral("doc-1"));
        QCOMPARE(model.data(model.index(0), QueuedFileListModel::OpenableRole).toBool(), false);
        QCOMPARE(model.data(model.index(0), QueuedFileListModel::DocumentIdRole).toString(), QStringLiteral("doc-1"));
    }
};

// Runs the private slots with a QCoreApplication, so no display is needed. The class has Q_OBJECT
// in a .cpp file, so the .moc include has to follow it.
QTEST_GUILESS_MAIN(TestQueuedFileListModel)
#include "tst_QueuedFileListModel.moc"
