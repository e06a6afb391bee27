// The window's side of a job, handler by handler: the status line, the path shown on the
// single-file tab, the busy state, progress reports and every ending.
#include "tests/FormTestSupport.h"
#include "tests/WindowTest.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::EAlgorithm)

namespace {

QString Repeat(QChar c, qsizetype n) {
    return QString(n, c);
}

// The real digest, counted while it lives: a job's digest lives as long as the job reads its file.
class CountedDigest : public StreamingDigest {
public:
    CountedDigest(EAlgorithm alg, std::atomic<int>& alive) : m_inner(MakeEvpDigest(alg)), m_alive(alive) { ++m_alive; }
    ~CountedDigest() override { --m_alive; }
    int Init() override { return m_inner->Init(); }
    int Update(const unsigned char* data, size_t length) override { return m_inner->Update(data, length); }
    int Final(unsigned char* digest) override { return m_inner->Final(digest); }

private:
    std::unique_ptr<StreamingDigest> m_inner;
    std::atomic<int>& m_alive;
};

} // namespace

class TestJobLifecycle : public testing::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    void statusLabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("short") << "Done"
                               << "Done";
        QTest::newRow("79") << Repeat(QLatin1Char('a'), 79) << Repeat(QLatin1Char('a'), 79);
        QTest::newRow("80") << Repeat(QLatin1Char('b'), 80) << Repeat(QLatin1Char('b'), 80) + QStringLiteral("...");
        QTest::newRow("120") << Repeat(QLatin1Char('c'), 40) + Repeat(QLatin1Char('d'), 80)
                             << Repeat(QLatin1Char('c'), 40) + Repeat(QLatin1Char('d'), 40) + QStringLiteral("...");
        // Lengths count UTF-16 units: 79 characters of which one needs two units make 80.
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") + Repeat(QLatin1Char('e'), 78)
                                        << QStringLiteral("\U0001F600") + Repeat(QLatin1Char('e'), 78) +
                                               QStringLiteral("...");
        // One line whatever the text holds: control characters escaped, then measured and cut.
        QTest::newRow("a name with line breaks") << "Internal MD5_Final error | x\r\n\r\nFile      : fake.txt"
                                                 << "Internal MD5_Final error | x\\r\\n\\r\\nFile      : fake.txt";
        QTest::newRow("escapes count toward the cut")
            << Repeat(QLatin1Char('f'), 76) + "\t\x1b"
            << Repeat(QLatin1Char('f'), 76) + "\\t\\x" + QStringLiteral("...");
    }
    void statusLabel() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Form1 form({});
        form.SetStatusLabel(text);
        QCOMPARE(form.toolStripStatusLabel->text(), shown);
    }

    void pathShown_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        const QString p79 = QStringLiteral("/") + Repeat(QLatin1Char('d'), 69) + QStringLiteral("/file.bin");
        QTest::newRow("79 whole") << p79 << p79;
        QTest::newRow("short") << QStringLiteral("/tmp/a") << QStringLiteral("/tmp/a");
        // 80 characters with a 10-character name: the first 65, the mark, the name; 81 in all.
        const QString p80 = QStringLiteral("/") + Repeat(QLatin1Char('e'), 68) + QStringLiteral("/name10.bin");
        QTest::newRow("80, name of 10") << p80 << p80.left(65) + QStringLiteral("[...]\\name10.bin");
        // The cut falls inside a folder name.
        const QString deep = QStringLiteral("/home/user/") + Repeat(QLatin1Char('f'), 100) + QStringLiteral("/x.iso");
        QTest::newRow("cut inside a folder") << deep << deep.left(70) + QStringLiteral("[...]\\x.iso");
        // A name of 72 or more keeps only the first 3 characters of the path.
        const QString name72 = Repeat(QLatin1Char('n'), 72);
        QTest::newRow("name of 72") << QStringLiteral("/tmp/folder/") + name72 << QStringLiteral("/tm[...]\\") + name72;
        const QString name90 = Repeat(QLatin1Char('m'), 90);
        QTest::newRow("name of 90") << QStringLiteral("/tmp/") + name90 << QStringLiteral("/tm[...]\\") + name90;
        QTest::newRow("backslash separates too")
            << QStringLiteral("C:\\") + Repeat(QLatin1Char('g'), 80) + QStringLiteral("\\a.txt")
            << QStringLiteral("C:\\") + Repeat(QLatin1Char('g'), 67) + QStringLiteral("[...]\\a.txt");
        // Shown escaped, and measured and cut as shown.
        QTest::newRow("line breaks escaped")
            << QStringLiteral("/tmp/a\nb/x\r\n.txt") << QStringLiteral("/tmp/a\\nb/x\\r\\n.txt");
        // 31 characters, 91 once shown: cut as shown, before the escaped folder's 70th character.
        QString escapes;
        for (int i = 0; i < 20; ++i) {
            escapes += QStringLiteral("\\x1B");
        }
        QTest::newRow("escapes make it long")
            << QStringLiteral("/tmp/") + QString(20, QChar(0x1b)) + "/n.bin"
            << (QStringLiteral("/tmp/") + escapes).left(70) + QStringLiteral("[...]\\n.bin");
    }
    void pathShown() {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        Form1 form({});
        form.SetStatusLabel(QStringLiteral("untouched"));
        form.SetTabSingleFilePath(path);
        QCOMPARE(form.tbTabSingleFilePath->text(), shown);
        if (path.size() >= 80 && path.size() - path.lastIndexOf(QLatin1Char('/')) - 1 <= 72) {
            QCOMPARE(shown.size(), 81); // one more than the threshold
        }
        QCOMPARE(form.toolStripStatusLabel->text(), QStringLiteral("untouched"));
        QCOMPARE(form.TabSingleOpenFileDialog.FileName, QString()); // shows only, stores nothing
    }

    // A path that has no file name keeps the previous text and says so on the status line.
    void pathWithoutName() {
        Form1 form({});
        form.SetTabSingleFilePath(QStringLiteral("/tmp/previous.bin"));
        form.SetTabSingleFilePath(QStringLiteral("/tmp/") + Repeat(QLatin1Char('a'), 80) + QChar(0) +
                                  QStringLiteral("x"));
        QCOMPARE(form.tbTabSingleFilePath->text(), QStringLiteral("/tmp/previous.bin"));
        QCOMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Error getting file name"));
    }

    // The busy state switches exactly the seven start controls.
    void busyState() {
        Form1 form({});
        QList<QWidget*> all = form.findChildren<QWidget*>();
        const QList<QPushButton*> start{form.btTabSingleMD5,    form.btTabSingleSHA1,   form.btTabSingleSHA256,
                                        form.btTabSingleSHA512, form.btTabSingleBrowse, form.btTabMutipleCalculate,
                                        form.btTabMutipleBrowse};
        QCOMPARE(form.StartControls(), start);
        QMap<QWidget*, bool> before;
        for (QWidget* w : all) {
            before[w] = w->isEnabled();
        }
        form.tsProgressBar->setValue(40);
        form.DisableAll();
        QCOMPARE(form.tsProgressBar->value(), 0);
        for (QWidget* w : all) {
            QCOMPARE(w->isEnabled(), start.contains(qobject_cast<QPushButton*>(w)) ? false : before[w]);
        }
        form.tsProgressBar->setValue(40);
        form.EnableAll();
        QCOMPARE(form.tsProgressBar->value(), 40); // left alone
        for (QWidget* w : all) {
            QCOMPARE(w->isEnabled(), before[w]);
        }
    }

    void progress_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("status");
        QTest::newRow("single 37") << 0 << 37 << 37 << "Performing MD5...";
        QTest::newRow("single 0") << 0 << 0 << 0 << "Performing MD5...";
        QTest::newRow("single 100") << 0 << 100 << 100 << "Performing MD5...";
        QTest::newRow("single 101 leaves the bar") << 0 << 101 << 20 << "Performing MD5...";
        QTest::newRow("single -1 leaves the bar") << 0 << -1 << 20 << "Performing MD5...";
        QTest::newRow("multiple 55") << 1 << 55 << 55 << "Hashing file 2 of 7";
        QTest::newRow("multiple 250: status set, bar left") << 1 << 250 << 20 << "Hashing file 2 of 7";
    }
    void progress() {
        QFETCH(int, tab);
        QFETCH(int, percent);
        QFETCH(int, bar);
        QFETCH(QString, status);
        Form1 form({});
        form.SetStatusLabel(QStringLiteral("Performing MD5..."));
        form.tsProgressBar->setValue(20);
        auto record = std::make_shared<Progress>();
        record->iNumberOfFiles = 7;
        record->iProcessing = 2;
        record->tab = static_cast<ETab>(tab);
        form.bgWorker_ProgressChanged(percent, record);
        QCOMPARE(form.tsProgressBar->value(), bar);
        QCOMPARE(form.toolStripStatusLabel->text(), status);
    }

    // A report without a progress record is dropped.
    void progressWithoutRecord() {
        Form1 form({});
        form.SetStatusLabel(QStringLiteral("kept"));
        form.tsProgressBar->setValue(20);
        form.bgWorker_ProgressChanged(50, nullptr);
        QCOMPARE(form.tsProgressBar->value(), 20);
        QCOMPARE(form.toolStripStatusLabel->text(), QStringLiteral("kept"));
    }

    // Reports come far faster than the screen is redrawn. Each is taken in turn: the status line and
    // the bar end on the last values, a value the bar cannot take still leaves the previous one, and
    // an ending that follows at once shows the last report before its own texts, which nothing
    // shown late replaces.
    void manyReportsEndOnTheLast_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("bar");
        QTest::newRow("still running") << ""
                                       << "Hashing file 500 of 500" << 73;
        QTest::newRow("error") << "error"
                               << "Erro!" << 73;
        QTest::newRow("cancelled") << "cancelled"
                                   << "Cancelled" << 0;
    }
    void manyReportsEndOnTheLast() {
        QFETCH(QString, ending);
        QFETCH(QString, status);
        QFETCH(int, bar);
        Form1 form({});
        form.show();
        form.DisableAll();
        auto record = std::make_shared<Progress>();
        record->iNumberOfFiles = 500;
        record->tab = ETab::MULTIPLE_FILES;
        auto report = [&](int file, int percent) {
            record->iProcessing = file;
            form.bgWorker_ProgressChanged(percent, record);
        };
        for (int file = 1; file <= 500; ++file) {
            report(file, file * 73 / 500);
        }
        report(500, 250);
        if (ending.isEmpty()) {
            QTRY_COMPARE(form.toolStripStatusLabel->text(), status);
            QTRY_COMPARE(form.tsProgressBar->value(), bar);
        } else {
            RunWorkerCompletedEventArgs e;
            e.Error = ending == "error" ? std::make_exception_ptr(std::runtime_error("boom")) : nullptr;
            e.Cancelled = ending == "cancelled";
            form.bgWorker_RunWorkerCompleted(e);
            QCOMPARE(form.toolStripStatusLabel->text(), status);
            QCOMPARE(form.tsProgressBar->value(), bar);
        }
        QTest::qWait(100);
        QCOMPARE(form.toolStripStatusLabel->text(), status);
        QCOMPARE(form.tsProgressBar->value(), bar);
    }

    void ending_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("alg");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("boxName");
        QTest::newRow("error") << "error" << 0 << "Erro!" << 60 << "";
        QTest::newRow("error wins over cancelled") << "error+cancelled" << 0 << "Erro!" << 60 << "";
        QTest::newRow("cancelled") << "cancelled" << 0 << "Cancelled" << 0 << "";
        QTest::newRow("failure text") << "text" << 0 << "Internal MD5_Final error | a.bin" << 60 << "";
        QTest::newRow("a null record") << "null" << 0 << "No data to display" << 60 << "";
        QTest::newRow("no result") << "none" << 0 << "No data to display" << 60 << "";
        QTest::newRow("MD5") << "single" << 0 << "Done" << 60 << "tbMD5";
        QTest::newRow("SHA1") << "single" << 1 << "Done" << 60 << "tbSHA1";
        QTest::newRow("SHA224 has no box") << "single" << 2 << "Done" << 60 << "";
        QTest::newRow("SHA256") << "single" << 3 << "Done" << 60 << "tbSHA256";
        QTest::newRow("SHA384 has no box") << "single" << 4 << "Done" << 60 << "";
        QTest::newRow("SHA512") << "single" << 5 << "Done" << 60 << "tbSHA512";
        // Another file was selected while the job ran: its digest goes into no box.
        QTest::newRow("SHA256 of a file no longer selected")
            << "single, another selected" << 3 << "Digest set aside: another file was selected meanwhile" << 0 << "";
    }
    void ending() {
        QFETCH(QString, kind);
        QFETCH(int, alg);
        QFETCH(QString, status);
        QFETCH(int, bar);
        QFETCH(QString, boxName);
        Form1 form({});
        form.TabSingleOpenFileDialog.FileName = QStringLiteral("/tmp/a.bin"); // the job's file
        form.DisableAll();
        form.tsProgressBar->setValue(60);
        RunWorkerCompletedEventArgs e;
        if (kind.startsWith(QStringLiteral("error"))) {
            e.Error = std::make_exception_ptr(std::runtime_error("boom"));
            e.Cancelled = kind.endsWith(QStringLiteral("cancelled"));
        } else if (kind == QStringLiteral("cancelled")) {
            e.Cancelled = true;
        } else if (kind == QStringLiteral("text")) {
            e.Result = QStringLiteral("Internal MD5_Final error | a.bin");
        } else if (kind == QStringLiteral("null")) {
            e.Result = std::shared_ptr<OutputArguments>();
        } else if (kind.startsWith(QStringLiteral("single"))) {
            if (kind.endsWith(QStringLiteral("another selected"))) {
                form.TabSingleOpenFileDialog.FileName = QStringLiteral("/tmp/b.bin");
            }
            auto out = std::make_shared<OutputArguments>();
            out->alg = static_cast<EAlgorithm>(alg);
            out->tab = ETab::SINGLE_FILE;
            out->L_Files = QStringList{QStringLiteral("/tmp/a.bin")};
            out->L_Hashes = QStringList{QStringLiteral("ABCDEF")};
            e.Result = out;
        }
        form.bgWorker_RunWorkerCompleted(e);
        QCOMPARE(form.toolStripStatusLabel->text(), status);
        QCOMPARE(form.tsProgressBar->value(), bar);
        for (QLineEdit* box : {form.tbMD5, form.tbSHA1, form.tbSHA256, form.tbSHA512}) {
            QCOMPARE(box->text(), box->objectName() == boxName ? QStringLiteral("ABCDEF") : QString());
        }
        QVERIFY(testing::AllEnabled(form, true));
    }

    // A cancel that the job cannot see, stuck in a read that does not return: once the grace has
    // passed the window shows the cancellation, lets go of the job with the buffer it reads into,
    // and runs the next job through a new buffer; nothing of the old job reaches it afterwards.
    void cancelLetsGoOfAStalledRead() {
        testing::StalledRead stalled;
        QVERIFY(stalled.IsValid());
        QTemporaryDir dir;
        const QString abc = dir.filePath(QStringLiteral("abc.txt"));
        {
            QFile file(abc);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
        }
        std::atomic<int> alive{0};
        Form1 form({});
        form.fileReader = stalled.Reader();
        form.digestFactory = [&alive](EAlgorithm alg) {
            return std::make_unique<CountedDigest>(alg, alive);
        };
        int endingsDelivered = 0;
        int reportsDelivered = 0;
        QObject::connect(form.bgWorker, &BackgroundWorker::RunWorkerCompleted, [&] { ++endingsDelivered; });
        QObject::connect(form.bgWorker, &BackgroundWorker::ProgressChanged, [&] { ++reportsDelivered; });

        form.TabSingleOpenFileDialog.FileName = stalled.path;
        QTest::mouseClick(form.btTabSingleSHA512, Qt::LeftButton);
        QTRY_VERIFY(stalled.entered);
        const unsigned char* stalledBuffer = form.btWorkBuffer.get();
        form.tsiCancel->trigger();
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Cancelled"));
        QCOMPARE(form.tsProgressBar->value(), 0);
        QVERIFY(testing::AllEnabled(form, true));
        QVERIFY(!form.bgWorker->IsBusy());
        QCOMPARE(form.tbSHA512->text(), QString());
        QVERIFY(form.btWorkBuffer != nullptr);
        QVERIFY(form.btWorkBuffer.get() != stalledBuffer);
        QCOMPARE(form.iChunkSize, 131072);
        QCOMPARE(endingsDelivered, 0);
        QCOMPARE(alive.load(), 1); // still inside its read

        form.TabSingleOpenFileDialog.FileName = abc;
        QTest::mouseClick(form.btTabSingleSHA256, Qt::LeftButton);
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Done"));
        QCOMPARE(form.tbSHA256->text(),
                 QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
        QCOMPARE(endingsDelivered, 1);
        const int reportsOfTheNextJob = reportsDelivered;

        // The stalled read returns into the buffer the job was left (the sanitizer build checks that it
        // is still there), and the job ends on its own.
        stalled.Release();
        QTRY_COMPARE(alive.load(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(endingsDelivered, 1);
        QCOMPARE(reportsDelivered, reportsOfTheNextJob);
        QCOMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Done"));
        QCOMPARE(form.tsProgressBar->value(), 100);
        QCOMPARE(form.tbSHA512->text(), QString());
    }

    // Esc cancels a running job wherever the keyboard is in the window. The start control that had
    // the keyboard hands it to the cancel control while the job runs, not to the control that happens
    // to follow it, and has it back at the end, unless the user has moved on meanwhile.
    void escCancels_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("escFrom");
        QTest::newRow("single file, on the cancel control") << "single"
                                                            << "tsCancel";
        QTest::newRow("multiple files, on the cancel control") << "multiple"
                                                               << "tsCancel";
        QTest::newRow("single file, moved on to a copy button") << "single"
                                                                << "btCopyMD5";
        QTest::newRow("single file, moved on to the manual input") << "single"
                                                                   << "rtbTabManualInput";
    }
    void escCancels() {
        QFETCH(QString, tab);
        QFETCH(QString, escFrom);
        testing::StalledRead stalled;
        QVERIFY(stalled.IsValid());
        std::atomic<int> alive{0};
        Form1 form({});
        form.fileReader = stalled.Reader();
        form.digestFactory = [&alive](EAlgorithm alg) {
            return std::make_unique<CountedDigest>(alg, alive);
        };
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        int escapesTyped = 0;
        QObject::connect(form.rtbTabManualInputEvents, &TextBoxEvents::KeyDown,
                         [&](KeyEventArgs& e) { escapesTyped += e.event->key() == Qt::Key_Escape ? 1 : 0; });

        QPushButton* start = form.btTabSingleSHA1;
        if (tab == QStringLiteral("multiple")) {
            start = form.btTabMutipleCalculate;
            form.tabControl->setCurrentWidget(form.tabMultiple);
            form.TabMultipleOpenFileDialog.Tag = QVariant(QStringList{stalled.path});
        } else {
            form.TabSingleOpenFileDialog.FileName = stalled.path;
        }
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
        QTest::keyClick(start, Qt::Key_Space);
        QTRY_VERIFY(stalled.entered);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.tsCancel));

        auto* escAt = form.findChild<QWidget*>(escFrom);
        QVERIFY(escAt != nullptr);
        if (escAt != form.tsCancel) {
            form.tabControl->setCurrentWidget(escAt->parentWidget());
            escAt->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), escAt);
        }
        QTest::keyClick(escAt, Qt::Key_Escape);
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Cancelled"));
        QVERIFY(testing::AllEnabled(form, true));
        QCOMPARE(QApplication::focusWidget(), escAt == form.tsCancel ? static_cast<QWidget*>(start) : escAt);
        QCOMPARE(escapesTyped, 0); // the key went to the job, not into the input
        stalled.Release();
        QTRY_COMPARE(alive.load(), 0);
    }

    // While no job runs, Esc belongs to the controls, as it always did: it reaches the box that has the
    // keyboard, and changes nothing in the status strip.
    void escWhileIdle() {
        Form1 form({});
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.tabControl->setCurrentWidget(form.tabManual);
        form.rtbTabManualInput->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.rtbTabManualInput));
        int escapesTyped = 0;
        QObject::connect(form.rtbTabManualInputEvents, &TextBoxEvents::KeyDown,
                         [&](KeyEventArgs& e) { escapesTyped += e.event->key() == Qt::Key_Escape ? 1 : 0; });
        form.SetStatusLabel(QStringLiteral("Done"));
        form.tsProgressBar->setValue(100);
        QTest::keyClick(form.rtbTabManualInput, Qt::Key_Escape);
        QCOMPARE(escapesTyped, 1);
        QCOMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Done"));
        QCOMPARE(form.tsProgressBar->value(), 100);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.rtbTabManualInput));
    }

    // The buffer given to the job that is let go of is replaced by the same fallbacks as at start-up.
    void newBufferAfterLettingGo() {
        testing::StalledRead stalled;
        QVERIFY(stalled.IsValid());
        QList<int> asked;
        auto allocate = [&asked](int32_t size) -> unsigned char* {
            asked << size;
            return size > 65536 ? nullptr : Form1::PlainAllocate(size);
        };
        std::atomic<int> alive{0};
        Form1 form({}, allocate);
        form.fileReader = stalled.Reader();
        form.digestFactory = [&alive](EAlgorithm alg) {
            return std::make_unique<CountedDigest>(alg, alive);
        };
        form.TabSingleOpenFileDialog.FileName = stalled.path;
        QTest::mouseClick(form.btTabSingleMD5, Qt::LeftButton);
        QTRY_VERIFY(stalled.entered);
        QTest::mouseClick(form.tsCancel, Qt::LeftButton, {}, QPoint(8, 12));
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Cancelled"));
        QCOMPARE(asked, (QList<int>{131072, 65536, 131072, 65536}));
        QCOMPARE(form.iChunkSize, 65536);
        stalled.Release();
        QTRY_COMPARE(alive.load(), 0);
    }
};

QTEST_MAIN(TestJobLifecycle)
#include "tst_joblifecycle.moc"
