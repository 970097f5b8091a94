/*
 * Checks the upload queue by driving it through its public calls and reading the outcome from
 * state() or from a QSignalSpy on stateChanged. Each test builds a queue of its own, so ids start
 * again at file-0 and the expected ids can be written out literally. The trimming test runs once
 * per data row and compares only the ids left, through idsOf. Nothing here needs a window, so the
 * guiless main is enough.
 */
#include "UploadQueueCubit.h"

#include <QSignalSpy>
#include <QTest>

namespace {
QStringList idsOf(const QList<QueuedFile>& files)
{
    QStringList ids;
    for (const QueuedFile& file : files)
        ids << file.id;
    return ids;
}
} // namespace

class TestUploadQueueCubit : public QObject {
    Q_OBJECT

private slots:
    void addFileStartsProcessingWithCountingIds()
    {
        UploadQueueCubit queue;
        // A spy counts only what is emitted after it is made, so it comes before the first add.
        // Two adds must then give exactly two signals.
        QSignalSpy published(&queue, &UploadQueueCubit::stateChanged);
        QCOMPARE(queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/tmp/a.pdf"), 10), QStringLiteral("file-0"));
        QCOMPARE(queue.addFile(QStringLiteral("b.txt"), QStringLiteral("/tmp/b.txt"), 20), QStringLiteral("file-1"));
        QCOMPARE(published.count(), 2);
        const QueuedFile first = queue.state().constFirst();
        QCOMPARE(first.name, QStringLiteral("a.pdf"));
        QCOMPARE(first.path, QStringLiteral("/tmp/a.pdf"));
        QCOMPARE(first.sizeBytes, qint64(10));
        QCOMPARE(first.status, QueuedFileStatus::processing);
        QCOMPARE(first.previewUrl, std::nullopt);
        QCOMPARE(first.documentId, std::nullopt);
    }

    void trimming_data()
    {
        using S = QueuedFileStatus;
        QTest::addColumn<QList<QueuedFileStatus>>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addRow("two done files make three")
            << QList<S>{S::done, S::done} << QStringList{"file-0", "file-1", "file-2"};
        // The new file is the fourth, file-3. Both done files, file-0 and file-2, must go, while
        // the failed file-1 stays. In the row above, the new file is only the third, and the done
        // ones are kept.
        QTest::addRow("two done and one failed leave the failed one")
            << QList<S>{S::done, S::failed, S::done} << QStringList{"file-1", "file-3"};
        // Unfinished files are not dropped however long the list grows, so three is no hard limit
        // on its length.
        QTest::addRow("five processing keep all six")
            << QList<S>{S::processing, S::processing, S::processing, S::processing, S::processing}
            << QStringList{"file-0", "file-1", "file-2", "file-3", "file-4", "file-5"};
        QTest::addRow("processing and failed stay in order")
            << QList<S>{S::processing, S::done, S::failed, S::done}
            << QStringList{"file-0", "file-2", "file-4"};
    }
    void trimming()
    {
        QFETCH(QList<QueuedFileStatus>, before);
        QFETCH(QStringList, after);
        UploadQueueCubit queue;
        // Each status is set before the next add, so an add inside this loop already meets the
        // earlier files in their given state.
        for (const QueuedFileStatus status : before) {
            const QString id = queue.addFile(QStringLiteral("x.pdf"), QStringLiteral("/x.pdf"), 1);
            queue.updateStatus(id, status);
        }
        // The id of this last file equals the number of rows in before: three earlier files make
        // it file-3.
        queue.addFile(QStringLiteral("new.pdf"), QStringLiteral("/new.pdf"), 1);
        QCOMPARE(idsOf(queue.state()), after);
    }

    void publishedListsStayAsTheyWere()
    {
        UploadQueueCubit queue;
        const QString id = queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        // Taken before the changes below. The later update and add must show in state() but not in
        // this list, so a holder of an old list can go on reading it.
        const QList<QueuedFile> kept = queue.state();
        queue.updateStatus(id, QueuedFileStatus::done, QStringLiteral("http://p/a.png"), QStringLiteral("doc-1"));
        queue.addFile(QStringLiteral("b.pdf"), QStringLiteral("/b.pdf"), 1);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.constFirst().status, QueuedFileStatus::processing);
        QCOMPARE(queue.state().constFirst().status, QueuedFileStatus::done);
    }

    void updateStatusKeepsOrReplacesAddresses()
    {
        UploadQueueCubit queue;
        const QString id = queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        queue.updateStatus(id, QueuedFileStatus::processing, QStringLiteral("http://p/1.png"), QStringLiteral("d1"));
        queue.updateStatus(id, QueuedFileStatus::done);
        QCOMPARE(queue.state().constFirst().previewUrl, QStringLiteral("http://p/1.png"));
        QCOMPARE(queue.state().constFirst().documentId, QStringLiteral("d1"));
        // Only the preview address is given here, so it is replaced while the document id d1 from
        // the earlier call stays.
        queue.updateStatus(id, QueuedFileStatus::done, QStringLiteral("http://p/2.png"));
        QCOMPARE(queue.state().constFirst().previewUrl, QStringLiteral("http://p/2.png"));
        QCOMPARE(queue.state().constFirst().documentId, QStringLiteral("d1"));
    }

    void unknownIdChangesNothing()
    {
        UploadQueueCubit queue;
        queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        const QList<QueuedFile> before = queue.state();
        // Made after the setup add, so the expected count is zero rather than one.
        QSignalSpy published(&queue, &UploadQueueCubit::stateChanged);
        queue.updateStatus(QStringLiteral("file-9"), QueuedFileStatus::failed);
        queue.remove(QStringLiteral("file-9"));
        QCOMPARE(queue.state(), before);
        QCOMPARE(published.count(), 0);
    }

    void removeAndClear()
    {
        UploadQueueCubit queue;
        for (int i = 0; i < 3; ++i)
            queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        queue.remove(QStringLiteral("file-1"));
        QCOMPARE(idsOf(queue.state()), (QStringList{"file-0", "file-2"}));
        queue.clear();
        QVERIFY(queue.state().isEmpty());
        // Clearing does not restart the numbering: file-0 to file-2 are used up, so the next id is
        // file-3. A late update for a cleared file therefore cannot hit a newer one.
        QCOMPARE(queue.addFile(QStringLiteral("b.pdf"), QStringLiteral("/b.pdf"), 1), QStringLiteral("file-3"));
    }

    void closedQueuePublishesNothing()
    {
        UploadQueueCubit queue;
        queue.addFile(QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1);
        queue.close();
        QSignalSpy published(&queue, &UploadQueueCubit::stateChanged);
        queue.addFile(QStringLiteral("b.pdf"), QStringLiteral("/b.pdf"), 1);
        queue.clear();
        QCOMPARE(published.count(), 0);
        // The one file added before close() is still there: neither the later add nor the clear
        // changed the list.
        QCOMPARE(queue.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestUploadQueueCubit)
#include "tst_UploadQueueCubit.moc"
