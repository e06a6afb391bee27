// What screen readers and the keyboard get of the windows: the names and roles of the controls and
// windows, the status line's messages and the message window announced as they appear, controls
// that show a picture and no caption, the keyboard order with the cancel control in it, and the
// focus drawn on every button.
#include "engine/Algorithm.h"
#include "engine/Report.h"
#include "tests/FormTestSupport.h"
#include "tests/WindowTest.h"
#include "ui/Form1.h"
#include "ui/checksums/ChecksumWindow.h"
#include "ui/dialogs/FormMessageBox.h"
#include "ui/dialogs/FormVerify.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <stdexcept>

using namespace quorvel;

namespace {

// Records, while it lives, what a screen reader is told by events: the messages announced (a
// notification shown) and the alerts raised, with the role and name of what raised them.
class AccessibleEventLog {
public:
    AccessibleEventLog() : m_previous(QAccessible::installUpdateHandler(&AccessibleEventLog::Record)) { s_log = this; }
    ~AccessibleEventLog() {
        QAccessible::installUpdateHandler(m_previous);
        s_log = nullptr;
    }
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    QStringList announced;
    QList<QPair<int, QString>> alerts; // role, name

private:
    static void Record(QAccessibleEvent* event) {
        if (s_log == nullptr) {
            return;
        }
        const bool shown = event->type() == QAccessible::ObjectShow;
        const bool alert = event->type() == QAccessible::Alert;
        if (!shown && !alert) {
            return;
        }
        QAccessibleInterface* raised = event->accessibleInterface();
        if (raised == nullptr) {
            return;
        }
        if (shown && raised->role() == QAccessible::Notification) {
            s_log->announced << raised->text(QAccessible::Name);
        }
        if (alert) {
            s_log->alerts.append({int(raised->role()), raised->text(QAccessible::Name)});
        }
    }

    inline static AccessibleEventLog* s_log = nullptr;
    QAccessible::UpdateHandler m_previous;
};

// Qt hands accessibility events on only while a screen reader's bus is there (ctest runs the tests
// that need them again as tst_accessibility_atspi, on a private one); offscreen it never is.
bool EventsDelivered() {
    return QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
}
// Where the bus is there (with_atspi.sh says so), no events is a failure, not a reason to skip.
#define REQUIRE_ACCESSIBILITY_EVENTS()                                                                                 \
    if (!EventsDelivered()) {                                                                                          \
        if (qEnvironmentVariableIsSet("QUORVEL_ACCESSIBILITY_BUS")) {                                                  \
            QFAIL("an accessibility bus runs, but Qt delivered no accessibility events");                              \
        }                                                                                                              \
        QSKIP("Qt delivers accessibility events only with an accessibility bus: see tst_accessibility_atspi");         \
    }

#ifdef QUORVEL_ATSPI_PROBE
// What a screen reader reads of this program's combo boxes, asked over the accessibility bus by
// another process; an empty array when the probe fails. The event loop runs meanwhile, for Qt to
// answer the probe's questions.
QJsonArray ComboBoxesOverAtspi() {
    QProcess probe;
    probe.start(QStringLiteral(QUORVEL_ATSPI_PROBE), {QString::number(QCoreApplication::applicationPid())});
    if (!QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 30000)) {
        probe.kill();
        probe.waitForFinished();
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        qWarning("atspi_probe: %s", probe.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).array();
}

// The item Orca reads as a combo box's value: the one selected item of the box or of its list, else
// its text, else its name.
QString ChosenAsRead(const QJsonObject& combo) {
    for (const char* key : {"selected", "listSelected"}) {
        const QJsonArray selected = combo.value(QLatin1String(key)).toArray();
        if (selected.size() == 1) {
            return selected.first().toString();
        }
    }
    return combo.value(QLatin1String("text")).toString(combo.value(QLatin1String("name")).toString());
}
#endif

bool ShowExposed(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

bool ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Whether the widget is drawn differently with the keyboard focus than without, the focus having
// come to it by the Tab key.
bool FocusIsDrawn(QWidget* widget, QWidget* elsewhere) {
    const QImage focused = widget->grab().toImage();
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage unfocused = widget->grab().toImage();
    return focused != unfocused;
}

// The next widget the Tab key gives the focus to.
QWidget* TabFrom(QWidget* from) {
    QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
}

} // namespace

class TestAccessibility : public testing::WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void pictureButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("btCopyMD5") << "btCopyMD5"
                                   << "Copy MD5"
                                   << "Copy MD5";
        QTest::newRow("btCopySHA1") << "btCopySHA1"
                                    << "Copy SHA-1"
                                    << "Copy SHA-1";
        QTest::newRow("btCopySHA256") << "btCopySHA256"
                                      << "Copy SHA-256"
                                      << "Copy SHA-256";
        QTest::newRow("btCopySHA512") << "btCopySHA512"
                                      << "Copy SHA-512"
                                      << "Copy SHA-512";
        QTest::newRow("btTabManualCopy") << "btTabManualCopy"
                                         << "Copy result"
                                         << "Copy result";
        // Its key is told to the pointer; the name stays what the control does.
        QTest::newRow("tsCancel") << "tsCancel"
                                  << "Cancel"
                                  << "Cancel (Esc)";
    }
    void pictureButtons() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, tooltip);
        Form1 form({});
        auto* control = form.findChild<QAbstractButton*>(button);
        QVERIFY(control != nullptr);
        QCOMPARE(control->toolTip(), tooltip);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // No button of the window is left without a name a screen reader can say.
    void everyButtonHasAName() {
        Form1 form({});
        const QList<QAbstractButton*> buttons = form.findChildren<QAbstractButton*>();
        QVERIFY(buttons.size() >= 20);
        for (QAbstractButton* button : buttons) {
            if (button->objectName().startsWith("qt_")) {
                continue; // Qt's own, such as the menu bar's overflow button
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible != nullptr);
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(button->objectName()));
        }
    }

    // Tab on the single-file page: Browse, the four algorithm buttons, the four copy buttons, Verify
    // and Save, skipping the path box and the digest boxes.
    void singleFileKeyboardOrder() {
        Form1 form({});
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.btTabSingleBrowse->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.btTabSingleBrowse));
        const QList<QWidget*> order{form.btTabSingleMD5,    form.btTabSingleSHA1, form.btTabSingleSHA256,
                                    form.btTabSingleSHA512, form.btCopyMD5,       form.btCopySHA1,
                                    form.btCopySHA256,      form.btCopySHA512,    form.btTabSingleVerify,
                                    form.btTabSingleSaveAll};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Then the status strip's cancel control, then round to the tabs.
        QCOMPARE(TabFrom(form.btTabSingleSaveAll), static_cast<QWidget*>(form.tsCancel));
        QCOMPARE(TabFrom(form.tsCancel), form.tabControl->focusProxy());
        QCOMPARE(TabFrom(form.tabControl->focusProxy()), static_cast<QWidget*>(form.btTabSingleBrowse));
    }

    // The keyboard's place is drawn on every button it reaches on the single-file page, and on the
    // cancel control.
    void focusDrawnOnTheWindowsButtons() {
        Form1 form({});
        QVERIFY(ShowActive(form));
        QList<QWidget*> buttons;
        for (QAbstractButton* button : form.tabSingle->findChildren<QAbstractButton*>()) {
            buttons << button;
        }
        buttons << form.tsCancel;
        QCOMPARE(buttons.size(), 12);
        QList<QWidget*> reached;
        QWidget* widget = form.btTabSingleBrowse;
        widget->setFocus(Qt::TabFocusReason);
        while (!reached.contains(widget) && reached.size() < 30) {
            reached << widget;
            if (buttons.contains(widget)) {
                QVERIFY2(FocusIsDrawn(widget, form.tabControl), qPrintable(widget->objectName()));
                widget->setFocus(Qt::TabFocusReason);
            }
            widget = TabFrom(widget);
        }
        for (QWidget* button : buttons) {
            QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
        }
    }

    // The message window's only button has the focus, and shows it.
    void focusDrawnOnTheMessageWindowsButton() {
        FormMessageBox box(QStringLiteral("Match!"), QStringLiteral("Matches with MD5"));
        QVERIFY(ShowActive(box));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box.btOK));
        const QImage focused = box.btOK->grab().toImage();
        box.btOK->clearFocus();
        QVERIFY(focused != box.btOK->grab().toImage());
    }

    // Every control that shows or takes text, or a choice, or progress, has a name of its own.
    void names_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const auto row = [](const char* control, const char* name, QAccessible::Role role) {
            QTest::newRow(control) << control << name << int(role);
        };
        row("Form1", "#uorvel", QAccessible::Window);
        row("tbTabSingleFilePath", "Selected file", QAccessible::EditableText);
        row("tbMD5", "MD5 digest", QAccessible::EditableText);
        row("tbSHA1", "SHA-1 digest", QAccessible::EditableText);
        row("tbSHA256", "SHA-256 digest", QAccessible::EditableText);
        row("tbSHA512", "SHA-512 digest", QAccessible::EditableText);
        row("tbTabMultipleFilePath", "Selected files", QAccessible::EditableText);
        row("rtbTabMultiple", "Report", QAccessible::EditableText);
        row("rtbTabManualInput", "Hexadecimal input", QAccessible::EditableText);
        row("tbTabManualResult", "Result", QAccessible::EditableText);
        row("tsProgressBar", "Progress", QAccessible::ProgressBar);
    }
    void names() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        Form1 form({});
        QWidget* widget = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(int(accessible->role()), role);
    }

    // No box of the window is left without a name: a choice's is what is chosen.
    void everyBoxHasAName() {
        Form1 form({});
        QList<QWidget*> boxes;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                qobject_cast<ReportView*>(widget) || qobject_cast<QComboBox*>(widget) ||
                qobject_cast<QProgressBar*>(widget)) {
                boxes << widget;
            }
        }
        QCOMPARE(boxes.size(), 12);
        for (QWidget* box : boxes) {
            const QString name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(box->objectName()));
        }
    }

    // A hash choice is named by what is chosen, as Qt names a combo box on Linux, says what it is for
    // by the caption it is labelled by, and opens its list as a combo box does. The caption adds no
    // key: Alt and its first letter leave the focus where it was.
    void hashChoices() {
        Form1 form({});
        QVERIFY(ShowActive(form));
        for (auto [combo, caption] : {std::pair{form.cbTabMultiple, form.labelTabMultipleChoose},
                                      std::pair{form.cbTabManual, form.labelTabManualChoose}}) {
            form.tabControl->setCurrentWidget(combo->parentWidget());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
            for (int index = 0; index < combo->count(); ++index) {
                combo->setCurrentIndex(index);
                QCOMPARE(accessible->text(QAccessible::Name), QLatin1String(kAlgorithms[index].itemText));
                QCOMPARE(accessible->text(QAccessible::Value), QLatin1String(kAlgorithms[index].itemText));
            }
            const auto labels = accessible->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->object(), caption);
            QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Choose hash:"));
            form.tabControl->setFocus();
            QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), form.tabControl->focusProxy());
            QCOMPARE(accessible->childCount(), 1);
            QCOMPARE(accessible->child(0)->object(), combo->view());
            QCOMPARE(accessible->indexOfChild(accessible->child(0)), 0);
            QAccessibleActionInterface* actions = accessible->actionInterface();
            QVERIFY(actions != nullptr);
            QVERIFY(!accessible->state().expanded);
            actions->doAction(QAccessibleActionInterface::showMenuAction());
            QTRY_VERIFY(combo->view()->isVisible());
            QVERIFY(accessible->state().expanded);
            actions->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!combo->view()->isVisible());
        }
    }

    // Over the accessibility bus, as a screen reader reads them, the hash choices of both tabs and the
    // checksum-file window's algorithm say which item is chosen, and are labelled by the caption
    // beside them.
    void choicesOverAtspi() {
        REQUIRE_ACCESSIBILITY_EVENTS();
#ifndef QUORVEL_ATSPI_PROBE
        QSKIP("the accessibility bus probe is not built in this configuration");
#else
        Form1 form({});
        QVERIFY(ShowExposed(form));
        ChecksumWindow checksums;
        checksums.pages->setCurrentWidget(checksums.createPage);
        QVERIFY(ShowExposed(checksums));
        const QList<std::pair<QComboBox*, QString>> choices{
            {form.cbTabMultiple, form.labelTabMultipleChoose->text()},
            {form.cbTabManual, form.labelTabManualChoose->text()},
            {checksums.algorithmBox, QStringLiteral("Algorithm:")},
        };
        // Two settings, each item of the three boxes different, so that each box is told apart
        // by what it shows, and the second shows that what is read follows the choice.
        for (const QList<int>& indexes : {QList<int>{1, 4, 0}, QList<int>{5, 2, 3}}) {
            for (qsizetype i = 0; i < choices.size(); ++i) {
                choices[i].first->setCurrentIndex(indexes[i]);
            }
            const QJsonArray read = ComboBoxesOverAtspi();
            QCOMPARE(read.size(), choices.size());
            QStringList heard;
            for (const QJsonValue& combo : read) {
                QStringList labels;
                for (const QJsonValue& label : combo.toObject().value(QLatin1String("labelledBy")).toArray()) {
                    labels << label.toString();
                }
                heard << ChosenAsRead(combo.toObject()) + QLatin1String(" labelled by ") + labels.join(", ");
            }
            QStringList expected;
            for (const auto& [combo, label] : choices) {
                expected << combo->currentText() + QLatin1String(" labelled by ") + label;
            }
            heard.sort();
            expected.sort();
            QCOMPARE(heard, expected);
        }
#endif
    }

    // Each window is what it is to a screen reader (a frame, an alert, a dialog), named by its title.
    void windowRoles_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("role");
        QTest::newRow("main window") << "Form1" << int(QAccessible::Window);
        QTest::newRow("message window") << "FormMessageBox" << int(QAccessible::AlertMessage);
        QTest::newRow("message window without a title") << "FormMessageBox, untitled" << int(QAccessible::AlertMessage);
        QTest::newRow("verification dialog") << "FormVerify" << int(QAccessible::Dialog);
        QTest::newRow("checksum-file window") << "ChecksumWindow" << int(QAccessible::Window);
    }
    void windowRoles() {
        QFETCH(QString, window);
        QFETCH(int, role);
        std::unique_ptr<QWidget> widget;
        if (window == "Form1") {
            widget = std::make_unique<Form1>(QStringList{});
        } else if (window.startsWith("FormMessageBox")) {
            const QString title = window.endsWith("untitled") ? QString() : QStringLiteral("No match");
            widget = std::make_unique<FormMessageBox>(title, QStringLiteral("The hash you entered did not match"));
        } else if (window == "FormVerify") {
            widget = std::make_unique<FormVerify>();
        } else {
            widget = std::make_unique<ChecksumWindow>();
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget.get());
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), widget->windowTitle());
    }

    // The verification dialog's picture button and its entry have names too.
    void verificationDialogNames() {
        FormVerify dialog;
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog.btPaste)->text(QAccessible::Name),
                 QStringLiteral("Paste"));
        QCOMPARE(dialog.btPaste->toolTip(), QStringLiteral("Paste"));
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog.tbHashToVerify)->text(QAccessible::Name),
                 QStringLiteral("Digest to verify"));
    }

    // The message window is raised as an alert, with its title, as it appears.
    void messageWindowIsAnAlert_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("titled") << "Match!";
        QTest::newRow("untitled") << "";
    }
    void messageWindowIsAnAlert() {
        QFETCH(QString, title);
        REQUIRE_ACCESSIBILITY_EVENTS();
        FormMessageBox box(title, QStringLiteral("Matches with MD5"));
        AccessibleEventLog log;
        QVERIFY(log.alerts.isEmpty());
        box.show();
        QCOMPARE(log.alerts, (QList<QPair<int, QString>>{{int(QAccessible::AlertMessage), title}}));
    }

    // The status line is a notification within the status bar, which a screen reader reads out as it
    // appears: each new message is announced once, as the line shows it.
    void statusAnnouncements_data() {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("a message") << QStringList{"Copied!"} << QStringList{"Copied!"};
        QTest::newRow("each new message") << QStringList{"Copied!", "Failed copying to clipboard, please try again"}
                                          << QStringList{"Copied!", "Failed copying to clipboard, please try again"};
        // Automatic calculation says "Done" on every key typed.
        QTest::newRow("the same message again is said once")
            << QStringList{"Done", "Done", "Done"} << QStringList{"Done"};
        QTest::newRow("the same after another is said again")
            << QStringList{"Done", "Copied!", "Done"} << QStringList{"Done", "Copied!", "Done"};
        QTest::newRow("the emptied line says nothing") << QStringList{"Done", ""} << QStringList{"Done"};
        QTest::newRow("as the line shows it") << QStringList{QString(40, 'c') + QString(80, 'd') + "\n"}
                                              << QStringList{QString(40, 'c') + QString(40, 'd') + "..."};
    }
    void statusAnnouncements() {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, announced);
        REQUIRE_ACCESSIBILITY_EVENTS();
        Form1 form({});
        QVERIFY(ShowExposed(form));
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(form.toolStripStatusLabel);
        QCOMPARE(line->role(), QAccessible::Notification);
        QAccessibleInterface* bar = line->parent();
        while (bar != nullptr && bar->role() != QAccessible::StatusBar) {
            bar = bar->parent();
        }
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->object(), form.statusStrip);

        AccessibleEventLog log;
        for (const QString& message : messages) {
            form.SetStatusLabel(message);
            QCOMPARE(line->text(QAccessible::Name), form.toolStripStatusLabel->text());
        }
        QCOMPARE(log.announced, announced);
    }

    // A job's start and its ending are announced; the file numbers of its progress are not, or they
    // would drown everything else (the progress bar tells how far it is).
    void jobsAnnounceStartAndEnding_data() {
        QTest::addColumn<QString>("tab");
        QTest::newRow("single file") << "single";
        QTest::newRow("multiple files") << "multiple";
    }
    void jobsAnnounceStartAndEnding() {
        QFETCH(QString, tab);
        REQUIRE_ACCESSIBILITY_EVENTS();
        QTemporaryDir dir;
        QStringList paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            paths << dir.filePath(QLatin1String(name));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a") == 1);
        }
        Form1 form({});
        QVERIFY(ShowExposed(form));
        AccessibleEventLog log;
        QStringList expected;
        if (tab == "single") {
            form.TabSingleOpenFileDialog.FileName = paths.first();
            form.btTabSingleMD5->click();
            expected = QStringList{PerformingText(EAlgorithm::MD5), "Done"};
        } else {
            form.TabMultipleOpenFileDialog.Tag = QVariant(paths);
            form.btTabMutipleCalculate->click();
            expected = QStringList{"Hash multiple files", ProcessingResultsText(), ReportFinalStatusText(0)};
        }
        QTRY_VERIFY(testing::AllEnabled(form, true));
        QCOMPARE(form.toolStripStatusLabel->text(), expected.last());
        QCOMPARE(log.announced, expected);
    }

    // Reports in their hundreds, then the ending: only the ending is said.
    void progressIsNotAnnounced_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("ending");
        QTest::newRow("cancelled") << true << "Cancelled";
        QTest::newRow("error") << false << "Erro!";
    }
    void progressIsNotAnnounced() {
        QFETCH(bool, cancelled);
        QFETCH(QString, ending);
        REQUIRE_ACCESSIBILITY_EVENTS();
        Form1 form({});
        QVERIFY(ShowExposed(form));
        form.SetStatusLabel(QStringLiteral("Hash multiple files"));
        form.DisableAll();
        AccessibleEventLog log;
        auto record = std::make_shared<Progress>();
        record->iNumberOfFiles = 300;
        record->tab = ETab::MULTIPLE_FILES;
        for (int file = 1; file <= 300; ++file) {
            record->iProcessing = file;
            form.bgWorker_ProgressChanged(file / 3, record);
            QTest::qWait(0);
        }
        QTRY_COMPARE(form.toolStripStatusLabel->text(), QStringLiteral("Hashing file 300 of 300"));
        QVERIFY(log.announced.isEmpty());
        RunWorkerCompletedEventArgs e;
        e.Cancelled = cancelled;
        e.Error = cancelled ? nullptr : std::make_exception_ptr(std::runtime_error("boom"));
        form.bgWorker_RunWorkerCompleted(e);
        QCOMPARE(log.announced, QStringList{ending});
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
