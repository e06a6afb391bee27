// The main window as built: every control by name with its kind, text, font, place, size and
// state, the keyboard order of each page, the status strip and the Help keys.
#include "tests/DrawnFamily.h"
#include "tests/WindowTest.h"
#include "ui/Form1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace quorvel;
using quorvel::testing::DrawnFamily;

namespace {

// Bits that are ORed together into a row's int flags column, each turning on or off one check in
// controls(); for example ReadOnly | Disabled | NoTabStop | Centred is 1 + 2 + 4 + 16 = 23.
enum Flag {
    None = 0,
    ReadOnly = 1,
    Disabled = 2,
    NoTabStop = 4,
    AutoSize = 8, // sizes itself to its text: only the place is fixed
    Centred = 16,
};

// Returns the text the control shows, trying one kind after another. Button, label and check box
// give their caption, a line edit its content, the two text views their plain text and a combo box
// its current item. Any other kind gives an empty string, so its row must expect an empty text.
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        return b->text();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        return c->text();
    }
    if (auto* r = qobject_cast<QPlainTextEdit*>(w)) {
        return r->toPlainText();
    }
    if (auto* r = qobject_cast<ReportView*>(w)) {
        return r->toPlainText();
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return c->currentText();
    }
    return QString();
}

// Only line edits and plain-text edits carry a read-only switch. Every kind not handled here
// reports false, so rows for buttons, labels, combo boxes and check boxes must leave ReadOnly out.
bool IsReadOnly(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->isReadOnly();
    }
    if (auto* r = qobject_cast<QPlainTextEdit*>(w)) {
        return r->isReadOnly();
    }
    // Offers no way to change its text (tst_reportview).
    if (qobject_cast<ReportView*>(w) != nullptr) {
        return true;
    }
    return false;
}

// The colour a button shows at rest, away from its text.
QColor RestingColour(QWidget* w) {
    // Grabs the whole window rather than the button so that what the page composes under a
    // transparent button is what gets read. The point (3, 3) is mapped into window coordinates and
    // lies inside the button's edge.
    return w->window()->grab().toImage().pixelColor(w->mapTo(w->window(), QPoint(3, 3)));
}

} // namespace

// Each slot builds its own Form1, so no state passes from one slot to the next. Qt Test runs the
// slots in the order they are declared, which the first slot depends on. Each slot with a _data
// partner runs once per row that partner adds.
class TestMainWindowLayout : public testing::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    // First, while nothing else has read a picture file in this process: building and showing the window
    // reads none. Qt's first read of one loads every picture-format plug-in, which would hold up the
    // start. The menu bar's overflow arrow is still the style's own, read when it is needed.
    void noPictureFileReadAtStart() {
        Form1 form({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // On Linux, /proc/self/maps lists every file mapped into the process, so a loaded
        // picture-format plug-in shows up as a path containing /imageformats/. If the check fails,
        // the whole map is printed as the message.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("/imageformats/"), mapped.constData());

        // The overflow button is found by the object name QMenuBar gives it internally. Its icon
        // is only drawn after the map has been read, so drawing it cannot spoil the check above.
        auto* overflow = form.menuStrip1->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow != nullptr);
        // QStyleFactory::create hands the new style to the caller; unique_ptr deletes it when the
        // slot ends. The comparison holds only while the window draws this arrow as Fusion does.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        for (int px : {16, 32}) {
            const QImage arrow = overflow->icon().pixmap(px).toImage();
            QVERIFY(!arrow.isNull());
            QCOMPARE(arrow, fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(px).toImage());
        }
    }

    // The window goes up with its icon at the sizes title bars and task bars show; the large ones of
    // window switchers, slow to draw, follow once it is on the screen.
    void iconSizes() {
        Form1 form({});
        // Sizes are taken before show(), which is when only the small set may be present.
        const QList<QSize> first = form.windowIcon().availableSizes();
        for (int px : {16, 32, 48, 64}) {
            QVERIFY2(first.contains(QSize(px, px)), qPrintable(QString::number(px)));
        }
        QVERIFY(!first.contains(QSize(128, 128)));
        QVERIFY(!first.contains(QSize(256, 256)));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QTRY_VERIFY polls the event loop, by default for up to five seconds, because the 128 and
        // 256 pixel entries arrive after the window is exposed.
        QTRY_VERIFY(form.windowIcon().availableSizes().contains(QSize(256, 256)));
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(128, 128)));
        // Still containing 16 afterwards shows the large sizes are added to the icon rather than
        // replacing it.
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(16, 16)));
        // Asking at ratio 1.0 for 256 by 256 and getting exactly that size shows the entry is
        // drawn at full size, not scaled up from a smaller one.
        QCOMPARE(form.windowIcon().pixmap(QSize(256, 256), 1.0).size(), QSize(256, 256));
    }

    void window() {
        Form1 form({});
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("#uorvel"));
        // Fixed pixel sizes: the status strip placed at y 325 with height 26 ends at 351, the
        // window's height.
        QCOMPARE(form.size(), QSize(610, 351));
        QCOMPARE(form.minimumSize(), form.maximumSize()); // not resizable
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(form.acceptDrops());
        QCOMPARE(form.menuStrip1->geometry(), QRect(0, 0, 610, 24));
        QCOMPARE(form.statusStrip->geometry(), QRect(0, 325, 610, 26));
        QCOMPARE(form.tabControl->geometry(), QRect(0, 27, 613, 302));
        // QFontInfo reports the family actually resolved, not the one asked for; like every font
        // check in this file, it is compared through DrawnFamily.
        QCOMPARE(QFontInfo(form.tabControl->font()).family(), DrawnFamily("Calibri"));
    }

    void pages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("acceptsDrops");
        // Rows are page object name, tab caption, font family and whether the page takes drops.
        QTest::newRow("single") << "tabSingle"
                                << "Single file"
                                << "Segoe UI" << true;
        QTest::newRow("multiple") << "tabMultiple"
                                  << "Multiple files"
                                  << "Segoe UI" << true;
        QTest::newRow("manual") << "tabManual"
                                << "Manual input"
                                << "Calibri" << false;
    }
    void pages() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, family);
        QFETCH(bool, acceptsDrops);
        Form1 form({});
        form.show();
        // show() comes first so the tab widget has laid out its pages before their places are
        // read.
        auto* page = form.findChild<QWidget*>(name);
        QVERIFY(page != nullptr);
        const int index = form.tabControl->indexOf(page);
        QCOMPARE(form.tabControl->tabText(index), title);
        // Checked before switching, so the first page is the one shown at start whichever row
        // runs.
        QCOMPARE(form.tabControl->currentIndex(), 0);
        form.tabControl->setCurrentIndex(index);
        // The page's place is mapped into tab-control coordinates; all three pages must fill the
        // same 605 by 275 area at (4, 23).
        QCOMPARE(QRect(page->mapTo(form.tabControl, QPoint(0, 0)), page->size()), QRect(4, 23, 605, 275));
        QCOMPARE(page->font().family(), DrawnFamily(family));
        // The family asked for and the family drawn are both checked: one can match while the
        // other does not.
        QCOMPARE(QFontInfo(page->font()).family(), DrawnFamily(family));
        QCOMPARE(page->font().pointSizeF(), 9.0);
        if (acceptsDrops) {
            QVERIFY(page->acceptDrops());
        } // The manual-input page refuses drops; how, in Qt, is the drag-and-drop tests' matter.
    }

    // The families the layout names; each is drawn in its stand-in where the machine does not have it.
    void controls_data() {
        // Column order matches the row lambda's parameters; kind is a class name passed to
        // QObject::inherits.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("flags");

        auto row = [](const char* name, const char* parent, const char* kind, const char* text, const char* family,
                      double points, bool bold, QRect geometry, int flags) {
            // The control's name also serves as the row's tag. Only the text goes through
            // fromUtf8, which leaves room for characters outside Latin-1.
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << QString::fromLatin1(kind)
                                << QString::fromUtf8(text) << QString::fromLatin1(family) << points << bold << geometry
                                << flags;
        };
        // Single file.
        row("btTabSingleBrowse", "tabSingle", "QPushButton", "Browse File", "Calibri", 9.75, false, {258, 16, 89, 33},
            None);
        // Flags 23: greyed out, not editable, skipped by Tab and centred.
        row("tbTabSingleFilePath", "tabSingle", "QLineEdit", "", "Consolas", 9.75, false, {1, 58, 600, 23},
            ReadOnly | Disabled | NoTabStop | Centred);
        row("btTabSingleMD5", "tabSingle", "QPushButton", "MD5", "Calibri", 8.25, false, {9, 106, 54, 23}, None);
        row("btTabSingleSHA1", "tabSingle", "QPushButton", "SHA-1", "Calibri", 8.25, false, {9, 135, 54, 23}, None);
        row("btTabSingleSHA256", "tabSingle", "QPushButton", "SHA-256", "Calibri", 8.25, false, {9, 164, 54, 23}, None);
        row("btTabSingleSHA512", "tabSingle", "QPushButton", "SHA-512", "Calibri", 8.25, false, {9, 193, 54, 23}, None);
        row("tbMD5", "tabSingle", "QLineEdit", "", "Consolas", 9, false, {74, 107, 489, 22}, ReadOnly | NoTabStop);
        row("tbSHA1", "tabSingle", "QLineEdit", "", "Consolas", 9, false, {74, 138, 489, 22}, ReadOnly | NoTabStop);
        row("tbSHA256", "tabSingle", "QLineEdit", "", "Consolas", 9, false, {74, 167, 489, 22}, ReadOnly | NoTabStop);
        row("tbSHA512", "tabSingle", "QLineEdit", "", "Consolas", 9, false, {74, 193, 489, 22}, ReadOnly | NoTabStop);
        row("btCopyMD5", "tabSingle", "QPushButton", "", "Segoe UI", 9, false, {571, 104, 24, 24}, None);
        row("btCopySHA1", "tabSingle", "QPushButton", "", "Segoe UI", 9, false, {571, 134, 24, 24}, None);
        row("btCopySHA256", "tabSingle", "QPushButton", "", "Segoe UI", 9, false, {571, 164, 24, 24}, None);
        row("btCopySHA512", "tabSingle", "QPushButton", "", "Segoe UI", 9, false, {571, 190, 24, 24}, None);
        row("btTabSingleVerify", "tabSingle", "QPushButton", "Verify", "Calibri", 9.75, false, {9, 233, 54, 23}, None);
        row("btTabSingleSaveAll", "tabSingle", "QPushButton", "Save all to text file", "Calibri", 9.75, false,
            {236, 228, 133, 32}, None);
        // Multiple files.
        row("btTabMutipleBrowse", "tabMultiple", "QPushButton", "Browse Files", "Calibri", 9.75, false,
            {258, 16, 89, 33}, None);
        row("tbTabMultipleFilePath", "tabMultiple", "QLineEdit", "", "Consolas", 9.75, false, {1, 58, 600, 23},
            ReadOnly | Disabled | NoTabStop | Centred);
        row("labelTabMultipleChoose", "tabMultiple", "QLabel", "Choose hash:", "Calibri", 9.75, true, {42, 100, 79, 15},
            AutoSize | NoTabStop);
        row("cbTabMultiple", "tabMultiple", "QComboBox", "MD5", "Calibri", 8.25, false, {127, 99, 85, 21}, None);
        row("btTabMutipleCalculate", "tabMultiple", "QPushButton", "Calculate", "Calibri", 9.75, false,
            {258, 91, 89, 33}, None);
        // The kind carries the namespace because inherits() matches the fully qualified class name
        // the meta-object reports.
        row("rtbTabMultiple", "tabMultiple", "quorvel::ReportView", "", "Consolas", 9, false, {8, 136, 496, 132},
            ReadOnly | NoTabStop);
        row("btTabMultipleCopy", "tabMultiple", "QPushButton", "Copy to clipboard", "Calibri", 9.75, false,
            {515, 136, 76, 41}, None);
        row("btTabMultipleSaveAs", "tabMultiple", "QPushButton", "Save as text file", "Calibri", 9.75, false,
            {515, 181, 76, 41}, None);
        row("btTabMultipleOpenNotepad", "tabMultiple", "QPushButton", "Open in notepad", "Calibri", 9.75, false,
            {515, 227, 76, 41}, None);
        // Manual input.
        row("label1", "tabManual", "QLabel",
            "Input bytes in ASC representation of hexadecimal (2 characters per byte):", "Calibri", 9.75, false,
            {101, 6, 405, 15}, AutoSize | NoTabStop);
        row("rtbTabManualInput", "tabManual", "QPlainTextEdit", "", "Consolas", 8.25, false, {6, 24, 595, 105}, None);
        row("checkBoxTabManual", "tabManual", "QCheckBox", "Automatic calculation", "Calibri", 9, false,
            {20, 137, 143, 18}, AutoSize);
        row("labelTabManualChoose", "tabManual", "QLabel", "Choose hash:", "Calibri", 9.75, true, {175, 137, 79, 15},
            AutoSize | NoTabStop);
        row("cbTabManual", "tabManual", "QComboBox", "MD5", "Calibri", 8.25, false, {260, 135, 85, 21}, None);
        row("lbTabManualBytes", "tabManual", "QLabel", "0", "Consolas", 9, true, {562, 137, 14, 14},
            AutoSize | NoTabStop);
        row("btTabManualCalculate", "tabManual", "QPushButton", "Calculate", "Calibri", 9.75, false, {258, 174, 89, 33},
            None);
        row("labelTabManualResult", "tabManual", "QLabel", "Result:", "Calibri", 9, false, {13, 229, 45, 14},
            AutoSize | NoTabStop);
        row("tbTabManualResult", "tabManual", "QLineEdit", "", "Consolas", 9, false, {64, 227, 496, 22},
            ReadOnly | NoTabStop);
        row("btTabManualCopy", "tabManual", "QPushButton", "", "Calibri", 9, false, {566, 224, 24, 24}, None);
    }
    // Each control must sit directly on its page: its parent widget's name must equal the page
    // name, so wrapping it in a container breaks the row.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QRect, geometry);
        QFETCH(int, flags);

        Form1 form({});
        auto* w = form.findChild<QWidget*>(name);
        QVERIFY2(w != nullptr, qPrintable(name));
        // On a mismatch the message names the class the control really has.
        QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        QCOMPARE(TextOf(w), text);
        // Asked for by the family it is drawn in: one installed, which Qt takes from its list at once.
        QCOMPARE(w->font().family(), DrawnFamily(family));
        QCOMPARE(QFontInfo(w->font()).family(), DrawnFamily(family));
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
        // For AutoSize rows the size must equal sizeHint, so the width and height in the row are
        // ignored; the label at 101, 6, for instance, is free to change width when its text
        // changes.
        if (flags & AutoSize) {
            QCOMPARE(w->pos(), geometry.topLeft());
            QCOMPARE(w->size(), w->sizeHint());
        } else {
            QCOMPARE(w->geometry(), geometry);
        }
        // Disabled is expected for flag 2 alone, so a disabled control also counts as no tab stop
        // below.
        QCOMPARE(w->isEnabled(), !(flags & Disabled));
        QCOMPARE(IsReadOnly(w), bool(flags & ReadOnly));
        // Tab focus is expected only when neither NoTabStop nor Disabled is set: btTabSingleBrowse
        // (0) must take it, while tbMD5 (ReadOnly | NoTabStop = 5) and tbTabSingleFilePath (23)
        // must not.
        QCOMPARE(bool(w->focusPolicy() & Qt::TabFocus), !(flags & NoTabStop) && !(flags & Disabled));
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Centred is checked only for line edits; for other kinds that bit has no effect.
            QCOMPARE(bool(e->alignment() & Qt::AlignHCenter), bool(flags & Centred));
        }
    }

    // The buttons' colours follow their roles.
    void buttonColours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        // Four groups by role: hash and calculate buttons in light green, save and copy-out
        // buttons in light yellow, the small copy buttons in white, and the Verify button, which
        // shows the page's white.
        const QColor green(192, 255, 192);
        const QColor yellow(255, 255, 192);
        const QColor white(255, 255, 255);
        for (const char* n : {"btTabSingleMD5", "btTabSingleSHA1", "btTabSingleSHA256", "btTabSingleSHA512",
                              "btTabMutipleCalculate", "btTabManualCalculate"}) {
            QTest::newRow(n) << QString::fromLatin1(n) << green;
        }
        for (const char* n :
             {"btTabSingleSaveAll", "btTabMultipleCopy", "btTabMultipleSaveAs", "btTabMultipleOpenNotepad"}) {
            QTest::newRow(n) << QString::fromLatin1(n) << yellow;
        }
        for (const char* n : {"btCopyMD5", "btCopySHA1", "btCopySHA256", "btCopySHA512", "btTabManualCopy"}) {
            QTest::newRow(n) << QString::fromLatin1(n) << white;
        }
        QTest::newRow("btTabSingleVerify (transparent on the white page)") << "btTabSingleVerify" << white;
    }
    void buttonColours() {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        Form1 form({});
        form.show();
        auto* w = form.findChild<QPushButton*>(name);
        QVERIFY(w != nullptr);
        // The button's page is made current before the wait, so the grab draws that page and not
        // the first one.
        form.tabControl->setCurrentWidget(w->parentWidget());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QColor::rgb() always reports full alpha, so only the red, green and blue channels are
        // compared.
        QCOMPARE(RestingColour(w).rgb(), colour.rgb());
    }

    // The copy picture is drawn for the 24 by 24 buttons (and for twice that on displays scaled by 2),
    // so it is shown pixel for pixel, never stretched: inside the button's one-pixel edge the window
    // shows exactly the picture on the button's white. The picture is made of rectangles on whole
    // pixels; the references are those rectangles filled without smoothing (resources/render-pictures).
    void copyPicture_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"btCopyMD5", "btCopySHA1", "btCopySHA256", "btCopySHA512", "btTabManualCopy"}) {
            QTest::newRow(n) << QString::fromLatin1(n);
        }
    }
    void copyPicture() {
        QFETCH(QString, name);
        // Both references are converted to one premultiplied format, as are the icon images below,
        // so equality compares pixel values in a single representation.
        const QImage picture =
            QImage(QUORVEL_PICTURES "/copy-24.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage twice = QImage(QUORVEL_PICTURES "/copy-48.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The 48-pixel reference is given ratio 2 to match the pixmap the icon hands out for ratio
        // 2.
        twice.setDevicePixelRatio(2.0);
        QCOMPARE(picture.size(), QSize(24, 24));
        QCOMPARE(twice.size(), QSize(48, 48));

        Form1 form({});
        form.show();
        auto* button = form.findChild<QPushButton*>(name);
        QVERIFY(button != nullptr);
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QCOMPARE(
            button->icon().pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            picture);
        // A logical 24 by 24 at ratio 2.0 is 48 device pixels, which must equal copy-48.png
        // exactly; scaling up the 24-pixel picture would not match.
        const QPixmap scaled = button->icon().pixmap(QSize(24, 24), 2.0);
        QCOMPARE(scaled.devicePixelRatio(), 2.0);
        QCOMPARE(scaled.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), twice);

        form.tabControl->setCurrentWidget(button->parentWidget());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The expected look is the 24-pixel picture painted over white, which is what the button's
        // face should show.
        QImage onWhite(24, 24, QImage::Format_ARGB32_Premultiplied);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, picture);
        // Grabs a 24 by 24 area of the window at the button's top-left corner.
        const QImage shown = form.grab(QRect(button->mapTo(&form, QPoint(0, 0)), QSize(24, 24))).toImage();
        // The range 1 to 22 skips the outer ring of pixels, the button's one-pixel edge; a
        // mismatch reports the coordinates and both pixels as 8-digit hex.
        for (int y = 1; y < 23; ++y) {
            for (int x = 1; x < 23; ++x) {
                QVERIFY2(shown.pixel(x, y) == onWhite.pixel(x, y),
                         qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixel(x, y), 8, 16)
                                        .arg(onWhite.pixel(x, y), 8, 16)));
            }
        }
    }

    // Every result box shows the start of a text wider than itself, and the whole of it in its
    // tooltip; an emptied box has none.
    void resultBoxesShowTheStart_data() {
        QTest::addColumn<QString>("box");
        for (const char* name : {"tbMD5", "tbSHA1", "tbSHA256", "tbSHA512", "tbTabManualResult"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void resultBoxesShowTheStart() {
        QFETCH(QString, box);
        Form1 form({});
        auto* edit = form.findChild<QLineEdit*>(box);
        QVERIFY(edit != nullptr);
        // Sixty-four As followed by sixty-four Fs make 128 characters.
        const QString digest = QString(64, QLatin1Char('A')) + QString(64, QLatin1Char('F')); // SHA-512 wide
        edit->setText(digest);
        // QLineEdit::setText leaves the cursor at the end, so a cursor at 0 shows the form moves
        // it back to the start, which is what scrolls the view there.
        QCOMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->toolTip(), digest);
        edit->setText(QStringLiteral("ABCD"));
        // The tooltip follows each new text, including one short enough to fit.
        QCOMPARE(edit->toolTip(), QStringLiteral("ABCD"));
        edit->clear();
        QCOMPARE(edit->toolTip(), QString());
    }

    void comboBoxes() {
        Form1 form({});
        for (QComboBox* combo : {form.cbTabMultiple, form.cbTabManual}) {
            // Only the count and the two ends are checked; the four items in between are not named
            // here.
            QCOMPARE(combo->count(), 6);
            QCOMPARE(combo->itemText(0), QStringLiteral("MD5"));
            QCOMPARE(combo->itemText(5), QStringLiteral("SHA-512"));
            QVERIFY(!combo->isEditable());
        }
        // The limit is held by the input's events object rather than by the text edit.
        QCOMPARE(form.rtbTabManualInputEvents->MaxLength, 6143);
        QVERIFY(form.checkBoxTabManual->isChecked());
        QCOMPARE(form.lbTabManualBytes->palette().color(QPalette::WindowText), QColor(0, 192, 0));
    }

    void statusStrip() {
        Form1 form({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto at = [&](QWidget* w) {
            // Places are mapped into status-strip coordinates so the three parts can be compared
            // with one another and with the strip's 610-pixel width.
            return QRect(w->mapTo(form.statusStrip, QPoint(0, 0)), w->size());
        };
        const QRect label = at(form.toolStripStatusLabel);
        const QRect cancel = at(form.tsCancel);
        const QRect bar = at(form.tsProgressBar);
        // Strict inequalities: the parts run left to right, label, then options button, then bar,
        // without overlapping.
        QVERIFY(label.right() < cancel.left());
        QVERIFY(cancel.right() < bar.left());
        // QRect::right() is left + width - 1, so the 200-pixel bar must start at x 410 and end on
        // the strip's last column.
        QCOMPARE(bar.right() + 1, 610); // at the right end of the strip
        QCOMPARE(cancel.size(), QSize(36, 24));
        QCOMPARE(bar.size(), QSize(200, 20));
        QCOMPARE(bar.top(), 3);
        // The status line takes every pixel the other two leave.
        QVERIFY(label.width() > 300);
        QCOMPARE(form.toolStripStatusLabel->text(), QString());
        QCOMPARE(form.toolStripStatusLabel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(form.tsCancel->text(), QStringLiteral("Options"));
        // The button shows only its icon; with MenuButtonPopup its side arrow opens a menu whose
        // single entry is the cancel action.
        QCOMPARE(form.tsCancel->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(form.tsCancel->popupMode(), QToolButton::MenuButtonPopup);
        QVERIFY(!form.tsCancel->icon().isNull());
        QCOMPARE(form.tsCancel->menu()->actions(), QList<QAction*>{form.tsiCancel});
        QCOMPARE(form.tsiCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(form.tsiCancel->font().family(), DrawnFamily("Calibri"));
        QVERIFY(!form.tsiCancel->icon().isNull());
        QCOMPARE(form.tsProgressBar->minimum(), 0);
        QCOMPARE(form.tsProgressBar->maximum(), 100);
        QCOMPARE(form.tsProgressBar->value(), 0);
    }

    void menu() {
        Form1 form({});
        // Only the two top-level entries are checked; their order is File, then Help.
        const QList<QAction*> top = form.menuStrip1->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top.first()->text(), QStringLiteral("File")); // the checksum-file window's menu, before Help
        QCOMPARE(top.last()->text(), QStringLiteral("Help"));
        QCOMPARE(top.last()->menu(), form.aboutToolStripMenuItem);
        QStringList fileItems;
        for (QAction* a : form.fileToolStripMenuItem->actions()) {
            fileItems << (a->isSeparator() ? QStringLiteral("-")
                                           : a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char(' ') +
                                                 a->shortcut().toString());
        }
        QCOMPARE(fileItems,
                 (QStringList{QStringLiteral("checkChecksumFileToolStripMenuItem=Check a checksum file\u2026 "
                                             "Ctrl+O"),
                              QStringLiteral("checkDownloadToolStripMenuItem=Check a download\u2026 Ctrl+D"),
                              QStringLiteral("createChecksumFileToolStripMenuItem=Create a checksum file\u2026 "
                                             "Ctrl+N"),
                              QStringLiteral("-"), QStringLiteral("quitToolStripMenuItem=Quit Ctrl+Q")}));
        QStringList items;
        for (QAction* a : form.aboutToolStripMenuItem->actions()) {
            items << a->objectName() + QLatin1Char('=') + a->text();
            QVERIFY2(a->shortcut().isEmpty(), "the menu shows no key"); // the keys live in window shortcuts
        }
        QCOMPARE(items, (QStringList{QStringLiteral("aboutToolStripMenuItem1=About"),
                                     QStringLiteral("donateToolStripMenuItem=Donate"),
                                     QStringLiteral("websiteToolStripMenuItem=Website")}));
        // The context menu holds Clear, then Paste.
        QStringList ctx;
        for (QAction* a : form.ctxMenu->actions()) {
            ctx << a->objectName() + QLatin1Char('=') + a->text();
        }
        QCOMPARE(ctx, (QStringList{QStringLiteral("ctxMenuClear=Clear"), QStringLiteral("ctxMenuPaste=Paste")}));
        // With CustomContextMenu, Qt emits customContextMenuRequested instead of showing the
        // editor's own menu, so the form's handler decides what appears.
        QCOMPARE(form.rtbTabManualInput->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // F12 and F10 reach About and Website from every page.
    void helpKeys_data() {
        // Page indices follow the tab order: 0 single, 1 multiple, 2 manual.
        QTest::addColumn<int>("page");
        QTest::newRow("single") << 0;
        QTest::newRow("multiple") << 1;
        QTest::newRow("manual") << 2;
    }
    void helpKeys() {
        QFETCH(int, page);
        Form1 form({});
        form.show();
        form.activateWindow();
        // Shortcuts fire only in the active window, so the slot waits for activation before
        // pressing keys.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.tabControl->setCurrentIndex(page);
        // Only the keys' way to the menu items is looked at here: the windows and the browser that the
        // items open are left out.
        QObject::disconnect(form.aboutToolStripMenuItem1, &QAction::triggered, &form, nullptr);
        QObject::disconnect(form.websiteToolStripMenuItem, &QAction::triggered, &form, nullptr);
        QSignalSpy about(form.aboutToolStripMenuItem1, &QAction::triggered);
        QSignalSpy website(form.websiteToolStripMenuItem, &QAction::triggered);
        // Keys go to the page's focused control, or to the page itself when nothing on it has
        // focus, so a shortcut must work wherever focus sits on the page.
        QWidget* target = form.tabControl->currentWidget()->focusWidget();
        QTest::keyClick(target != nullptr ? target : form.tabControl->currentWidget(), Qt::Key_F12);
        QCOMPARE(about.count(), 1);
        // F12 must trigger About and nothing else.
        QCOMPARE(website.count(), 0);
        QTest::keyClick(target != nullptr ? target : form.tabControl->currentWidget(), Qt::Key_F10);
        QCOMPARE(website.count(), 1);
    }

    // Tab walks each page's controls in their order, skipping the boxes that are no tab stops.
    void tabOrder_data() {
        // Each row lists the page's Tab stops in order; read-only boxes and labels are left out.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("single") << 0 << QStringList{"btTabSingleBrowse", "btTabSingleMD5",    "btTabSingleSHA1",
                                                    "btTabSingleSHA256", "btTabSingleSHA512", "btCopyMD5",
                                                    "btCopySHA1",        "btCopySHA256",      "btCopySHA512",
                                                    "btTabSingleVerify", "btTabSingleSaveAll"};
        QTest::newRow("multiple") << 1 << QStringList{"btTabMutipleBrowse",    "cbTabMultiple",
                                                      "btTabMutipleCalculate", "btTabMultipleCopy",
                                                      "btTabMultipleSaveAs",   "btTabMultipleOpenNotepad"};
        QTest::newRow("manual") << 2
                                << QStringList{"rtbTabManualInput", "cbTabManual", "checkBoxTabManual",
                                               "btTabManualCalculate", "btTabManualCopy"};
    }
    void tabOrder() {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        Form1 form({});
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.tabControl->setCurrentIndex(page);
        auto* first = form.findChild<QWidget*>(order.first());
        // Focus is set with TabFocusReason so the start looks like arriving by Tab.
        first->setFocus(Qt::TabFocusReason);
        QStringList seen{QApplication::focusWidget()->objectName()};
        // Tab is pressed one time fewer than the list's length; where Tab goes after the last stop
        // is not checked.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        // A wrong order, an extra stop or a missing one all show up as a difference between the
        // two lists.
        QCOMPARE(seen, order);
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include supplies the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
