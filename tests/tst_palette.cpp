// The main window and its dialogs keep their own light colours under a dark desktop theme: every
// text they show reads at 4.5:1 or better against what it stands on, sampled from the pixels the
// window really paints.
#include "tests/WindowTest.h"
#include "ui/Form1.h"
#include "ui/dialogs/FormAboutEx.h"
#include "ui/dialogs/FormMessageBox.h"
#include "ui/dialogs/FormVerify.h"
#include "ui/toolkit/ReportView.h"
#include "ui/toolkit/Styles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace quorvel;

namespace {

// A dark desktop theme, as the GTK platform theme hands Adwaita's dark colours to Qt.
QPalette DarkPalette() {
    QPalette pal;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? QColor(0x91, 0x91, 0x91) : QColor(0xff, 0xff, 0xff);
        pal.setColor(group, QPalette::Window, QColor(0x24, 0x24, 0x24));
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        pal.setColor(group, QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Button, QColor(0x30, 0x30, 0x30));
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        pal.setColor(group, QPalette::Midlight, QColor(0x40, 0x40, 0x40));
        pal.setColor(group, QPalette::Mid, QColor(0x30, 0x30, 0x30));
        pal.setColor(group, QPalette::Dark, QColor(0x10, 0x10, 0x10));
        pal.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
        pal.setColor(group, QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        pal.setColor(group, QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
        pal.setColor(group, QPalette::ToolTipBase, QColor(0x1e, 0x1e, 0x1e));
        pal.setColor(group, QPalette::ToolTipText, text);
    }
    return pal;
}

// The colour that covers most of the area: what the text stands on.
QColor Ground(const QImage& area) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            ++counts[area.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

// Whether the text colour is really painted somewhere in the area (so that the role read from the
// palette is the one the text was drawn with).
bool Painted(const QImage& area, const QColor& text) {
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QColor c = area.pixelColor(x, y);
            if (qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) <= 60) {
                return true;
            }
        }
    }
    return false;
}

// The palette colour a control paints its text with, in the state the control is in.
QColor TextColour(const QWidget* widget, QPalette::ColorRole role) {
    QStyleOption option;
    option.initFrom(widget);
    return option.palette.color(role);
}

struct Sample {
    QString what;
    QColor text;
    QColor ground;
    bool painted;
    bool enabled = true;

    bool operator==(const Sample&) const = default;
};

// Every text-bearing control of a window, with what it paints (pixels of the window's own grab).
QList<Sample> SampleWindow(QWidget* window) {
    const QImage shot = window->grab().toImage();
    QList<Sample> samples;
    auto take = [&](const QWidget* widget, const QRect& local, QPalette::ColorRole role, const QString& what) {
        const QRect area = QRect(widget->mapTo(window, local.topLeft()), local.size()) & shot.rect();
        const QImage pixels = shot.copy(area);
        const QColor text = TextColour(widget, role);
        // A box that is off only so that nobody types in it is still read.
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        const bool read = widget->isEnabled() || (edit != nullptr && edit->isReadOnly());
        samples.append({what, text, Ground(pixels), Painted(pixels, text), read});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window) {
            continue;
        }
        const QString name = widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
        const QRect inner = widget->rect().adjusted(3, 3, -3, -3);
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            take(label, label->contentsRect(), label->foregroundRole(), name);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->text().isEmpty()) {
            take(edit, inner, QPalette::Text, name);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget); plain && !plain->toPlainText().isEmpty()) {
            take(plain->viewport(), plain->viewport()->rect(), QPalette::Text, name);
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->toPlainText().isEmpty()) {
            take(rich->viewport(), rich->viewport()->rect(), QPalette::Text, name);
        } else if (auto* report = qobject_cast<ReportView*>(widget); report && !report->toPlainText().isEmpty()) {
            take(report->viewport(), report->viewport()->rect(), QPalette::Text, name);
        } else if (auto* button = qobject_cast<QPushButton*>(widget); button && !button->text().isEmpty()) {
            take(button, inner, QPalette::ButtonText, name);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            take(check, check->rect(), QPalette::WindowText, name);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->currentText().isEmpty()) {
            take(combo, inner.adjusted(0, 0, -16, 0), QPalette::ButtonText, name); // not the arrow
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                take(tabs, tabs->tabRect(i).adjusted(2, 2, -2, -2), QPalette::WindowText, tabs->tabText(i));
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            for (QAction* action : bar->actions()) {
                take(bar, bar->actionGeometry(action), QPalette::ButtonText, action->text());
            }
        }
    }
    return samples;
}

// Samples taken from a main window on screen; a window or a pop-up that never shows gives a sample
// that fails.
QList<Sample> FromShownForm(const std::function<bool(Form1&, QList<Sample>&)>& take) {
    Form1 form({});
    form.show();
    QList<Sample> samples;
    if (!QTest::qWaitForWindowExposed(&form) || !take(form, samples)) {
        samples.append({QStringLiteral("a window that did not show"), QColor(), QColor(), false});
    }
    return samples;
}

} // namespace

class TestPalette : public testing::WindowTest {
    Q_OBJECT

private:
    // Text on a control that is on reads at 4.5:1 at least; on a control that is off (the start
    // buttons while a job runs) at 3:1, legible but plainly off. The byte counters keep the green
    // this window has always had, 2.5:1 on white: the one exception, and it stays the only one.
    static void VerifyReadable(const QList<Sample>& samples) {
        QVERIFY(!samples.isEmpty());
        for (const Sample& s : samples) {
            const double ratio = ContrastRatio(s.text, s.ground);
            const QString what =
                QStringLiteral("%1: %2 on %3 (%4:1)").arg(s.what, s.text.name(), s.ground.name()).arg(ratio, 0, 'f', 1);
            QVERIFY2(s.painted, qPrintable(what + QStringLiteral(", text colour not painted")));
            if (s.what.startsWith(QLatin1String("lbTabManualBytes ")) ||
                s.what.startsWith(QLatin1String("lbVerifyBytes "))) {
                QCOMPARE(s.text, QColor(0, 192, 0));
                continue;
            }
            QVERIFY2(ratio >= (s.enabled ? 4.5 : 3.0), qPrintable(what));
        }
    }

    // The same samples of a window made under the light desktop palette and under the dark one.
    template <typename Take> void VerifySameUnderBothThemes(Take take) {
        const QList<Sample> dark = take();
        VerifyReadable(dark);
        QApplication::setPalette(m_desktop);
        const QList<Sample> light = take();
        QApplication::setPalette(DarkPalette());
        QCOMPARE(dark.size(), light.size());
        for (qsizetype i = 0; i < dark.size(); ++i) {
            QVERIFY2(dark[i] == light[i], qPrintable(dark[i].what));
        }
    }

    QPalette m_desktop;

private Q_SLOTS:
    void initTestCase() {
        m_desktop = QApplication::palette();
        QApplication::setPalette(DarkPalette());
    }
    void cleanupTestCase() { QApplication::setPalette(m_desktop); }

    // Each page in front in turn, every box filled as a job or the user would fill it.
    void mainWindow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("busy");
        QTest::newRow("single file") << 0 << false;
        QTest::newRow("multiple files") << 1 << false;
        QTest::newRow("manual input") << 2 << false;
        QTest::newRow("single file, busy") << 0 << true;
    }
    void mainWindow() {
        QFETCH(int, page);
        QFETCH(bool, busy);
        auto fill = [&](Form1& form) {
            const QString digest = QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
            form.tbTabSingleFilePath->setText(QStringLiteral("/home/user/Downloads/debian-12.iso"));
            for (QLineEdit* box : {form.tbMD5, form.tbSHA1, form.tbSHA256, form.tbSHA512}) {
                box->setText(digest);
            }
            form.tbTabMultipleFilePath->setText(QStringLiteral("3 files selected"));
            form.rtbTabMultiple->setPlainText(QStringLiteral("File name   : a.txt\nMD5         : ") + digest);
            form.rtbTabManualInput->setPlainText(QStringLiteral("00 0F A0 FF"));
            form.tbTabManualResult->setText(digest);
            form.SetStatusLabel(QStringLiteral("Done"));
            form.cbTabMultiple->setCurrentIndex(0);
            form.cbTabManual->setCurrentIndex(0);
            if (busy) {
                form.DisableAll();
            }
            form.tabControl->setCurrentIndex(page);
            form.show();
            return QTest::qWaitForWindowExposed(&form);
        };
        Form1 form({});
        QVERIFY(fill(form));
        VerifyReadable(SampleWindow(&form));

        // Pixel for pixel what it is under a light desktop theme.
        QApplication::setPalette(m_desktop);
        Form1 light({});
        QVERIFY(fill(light));
        const QImage lightShot = light.grab().toImage();
        QApplication::setPalette(DarkPalette());
        QCOMPARE(form.grab().toImage(), lightShot);
    }

    // The menus and the lists of the hash choices drop down in the window's colours too.
    void menus() {
        VerifySameUnderBothThemes([] {
            return FromShownForm([](Form1& form, QList<Sample>& samples) {
                // The text boxes make theirs each time they open.
                form.tbMD5->setText(QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
                auto boxMenu = [](QWidget* box) {
                    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
                    QApplication::sendEvent(box, &event);
                    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
                };
                const QList<std::function<QMenu*()>> menus = {
                    [&] { return form.fileToolStripMenuItem; },
                    [&] { return form.aboutToolStripMenuItem; },
                    [&] { return form.ctxMenu; },
                    [&] { return boxMenu(form.tbMD5); },
                };
                for (const auto& open : menus) {
                    QMenu* menu = open();
                    if (menu == nullptr) {
                        return false;
                    }
                    if (!menu->isVisible()) {
                        menu->popup(form.mapToGlobal(QPoint(10, 30)));
                    }
                    if (!QTest::qWaitForWindowExposed(menu)) {
                        return false;
                    }
                    const QImage shot = menu->grab().toImage();
                    for (QAction* action : menu->actions()) {
                        if (!action->isSeparator()) {
                            const QImage pixels = shot.copy(menu->actionGeometry(action));
                            // An item that cannot be chosen now (Copy with nothing selected) is greyed.
                            const QColor text = action->isEnabled()
                                                    ? TextColour(menu, QPalette::Text)
                                                    : menu->palette().color(QPalette::Disabled, QPalette::Text);
                            samples.append({menu->objectName() + QLatin1Char(' ') + action->text(), text,
                                            Ground(pixels), Painted(pixels, text), action->isEnabled()});
                        }
                    }
                    menu->hide();
                }
                return true;
            });
        });
    }
    void hashChoices() {
        VerifySameUnderBothThemes([] {
            return FromShownForm([](Form1& form, QList<Sample>& samples) {
                for (QComboBox* combo : {form.cbTabMultiple, form.cbTabManual}) {
                    form.tabControl->setCurrentWidget(combo->parentWidget());
                    combo->setCurrentIndex(0);
                    combo->showPopup();
                    QAbstractItemView* list = combo->view();
                    if (!QTest::qWaitForWindowExposed(list->window())) {
                        return false;
                    }
                    const QImage shot = list->viewport()->grab().toImage();
                    for (int row = 1; row < combo->count(); ++row) { // row 0 is the current one, highlighted
                        const QImage pixels = shot.copy(list->visualRect(combo->model()->index(row, 0)));
                        const QColor text = TextColour(list->viewport(), QPalette::Text);
                        samples.append({combo->objectName() + QLatin1Char(' ') + combo->itemText(row), text,
                                        Ground(pixels), Painted(pixels, text)});
                    }
                    combo->hidePopup();
                }
                return true;
            });
        });
    }

    void dialogs_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("verify") << "verify";
        QTest::newRow("message") << "message";
        QTest::newRow("about") << "about";
    }
    void dialogs() {
        QFETCH(QString, dialog);
        VerifySameUnderBothThemes([&dialog] {
            std::unique_ptr<QDialog> window;
            if (dialog == QLatin1String("verify")) {
                auto* verify = new FormVerify;
                verify->tbHashToVerify->setText(QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
                window.reset(verify);
            } else if (dialog == QLatin1String("message")) {
                window = std::make_unique<FormMessageBox>(QString(), QStringLiteral("Match!"));
            } else {
                window = std::make_unique<FormAboutEx>(128 * 1024);
            }
            window->show();
            return QTest::qWaitForWindowExposed(window.get()) ? SampleWindow(window.get()) : QList<Sample>();
        });
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
