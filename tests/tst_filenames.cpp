// File names in texts: which characters are escaped and how, and the lossless decoding of native
// names whose bytes are not UTF-8.
#include "engine/FileNames.h"

#include <QTest>

using namespace quorvel;

// Each data slot fills a table that its namesake slot runs once per row; the plain slots check
// single cases directly.
class TestFileNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Unchanged.
        QTest::newRow("plain") << "report.txt"
                               << "report.txt";
        QTest::newRow("empty") << ""
                               << "";
        // Backslashes and quotes are left as typed; only control and unpaired characters change.
        QTest::newRow("backslash and quotes stay") << "a\\nb \"c\" 'd'"
                                                   << "a\\nb \"c\" 'd'";
        // Letters of any script and U+00A0 are shown as they are.
        QTest::newRow("letters of any script") << QString::fromUtf8("caf\u00e9 \u65e5\u672c \u00a0nbsp")
                                               << QString::fromUtf8("caf\u00e9 \u65e5\u672c \u00a0nbsp");
        // A surrogate pair that forms one character stays whole; only unpaired halves are escaped.
        QTest::newRow("a character outside the basic plane")
            << QString::fromUtf8("smile \U0001F600.png") << QString::fromUtf8("smile \U0001F600.png");
        // Escaped.
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd"
                                                         << "a\\tb\\nc\\rd";
        // Escaping CR and LF keeps a file name from starting what would read as a new "File : "
        // entry.
        QTest::newRow("a forged entry") << "x\r\n\r\nFile      : fake.txt"
                                        << "x\\r\\n\\r\\nFile      : fake.txt";
        // NUL is shown as "\x" with two upper-case hex digits, like every other control below
        // U+0100.
        QTest::newRow("NUL") << QString(QChar(0)) + "z"
                             << "\\x00z";
        QTest::newRow("other C0 controls") << "\x01\x07\x08\x0b\x0c\x1b\x1f"
                                           << "\\x01\\x07\\x08\\x0B\\x0C\\x1B\\x1F";
        QTest::newRow("DEL") << "del\x7f"
                             << "del\\x7F";
        QTest::newRow("C1 controls") << QString::fromUtf8("\u0080 \u0085 \u009b \u009f") << "\\x80 \\x85 \\x9B \\x9F";
        QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c") << "a\\u2028b\\u2029c";
        // Bytes that are not UTF-8 show as "\x" escapes, which look the same as C1 controls; the
        // nativeBytes rows check that they still map back to the original bytes.
        QTest::newRow("bytes that are not UTF-8")
            << PathFromNativeBytes("bad\xff\xfename.bin") << "bad\\xFF\\xFEname.bin";
        QTest::newRow("a lone high surrogate") << QString(QChar(0xD800)) + "x"
                                               << "\\uD800x";
        QTest::newRow("a lone low surrogate that stands for no byte") << QString(QChar(0xDC10)) << "\\uDC10";
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString escaped = EscapeControlCharacters(text);
        QCOMPARE(escaped, shown);
        // Escaping what is escaped changes nothing: nothing is escaped twice.
        QCOMPARE(EscapeControlCharacters(escaped), escaped);
    }

    // Texts name a file by its last component, escaped; a folder's control characters do not count.
    void fileNameForText() {
        // Only the last component is kept, and its CR and LF are escaped.
        QCOMPARE(FileNameForText("/data/x\r\n\r\nFile      : fake.txt"), QString("x\\r\\n\\r\\nFile      : fake.txt"));
        // The line feed lies in the folder, which is dropped, so nothing is escaped.
        QCOMPARE(FileNameForText("/da\nta/plain.bin"), QString("plain.bin"));
        // Without a slash the whole text is the last component.
        QCOMPARE(FileNameForText("name only"), QString("name only"));
    }

    // Columns are the native bytes, whether any of them fail UTF-8 decoding, and the escaped form
    // of the decoded path.
    void nativeBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("notUtf8");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("/tmp/a b.txt") << false << "/tmp/a b.txt";
        QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9") << false << QString::fromUtf8("/tmp/caf\u00e9");
        QTest::newRow("four-byte UTF-8") << QByteArray("\xf0\x9f\x98\x80") << false << QString::fromUtf8("\U0001F600");
        // U+10080 is written with a low surrogate that looks like an escaped byte, but is half a pair.
        QTest::newRow("a pair whose low half is in the escape range")
            << QByteArray("\xf0\x90\x82\x80") << false << QString::fromUtf8("\U00010080");
        // The byte-order mark is kept as U+FEFF; this is why nativeBytes skips its comparison with
        // QString::fromUtf8 for such input.
        QTest::newRow("a leading byte-order mark is part of the name")
            << QByteArray("\xef\xbb\xbfname") << false << QString(QChar(0xFEFF)) + "name";
        // After an invalid byte, U+FEFF is still kept as a character and is not escaped.
        QTest::newRow("a byte-order mark after a bad byte too")
            << QByteArray("\xff\xef\xbb\xbfx") << true << QString::fromUtf8("\\xFF\ufeffx");
        QTest::newRow("invalid bytes") << QByteArray("bad\xff\xfename.bin") << true << "bad\\xFF\\xFEname.bin";
        // Each byte of the two-byte overlong "/" is escaped, not the pair as one character.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << true << "a\\xC0\\xAF";
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80") << true << "\\xED\\xA0\\x80";
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << true << "\\xF4\\x90\\x80\\x80";
        QTest::newRow("cut short") << QByteArray("euro\xe2\x82") << true << "euro\\xE2\\x82";
        QTest::newRow("a lone continuation byte") << QByteArray("\x80") << true << "\\x80";
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt") << true << "caf\\xE9.txt";
        // Empty bytes give an empty path that counts as UTF-8.
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    void nativeBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, notUtf8);
        QFETCH(QString, shown);
        const QString path = PathFromNativeBytes(bytes);
        QCOMPARE(HasBytesNotUtf8(path), notUtf8);
        // The bytes must come back exactly, whether or not they were valid UTF-8.
        QCOMPARE(NativeBytesOfPath(path), bytes); // without loss, either way
        QCOMPARE(EscapeControlCharacters(path), shown);
        // Skipped for a leading byte-order mark, since the path keeps U+FEFF there.
        if (!notUtf8 && !bytes.startsWith("\xef\xbb\xbf")) {
            QCOMPARE(path, QString::fromUtf8(bytes)); // what Qt itself reads from valid UTF-8
        }
    }

    // A name too long to show keeps its first and last characters around an ellipsis, never half a
    // character; one short enough is shown whole.
    void elideMiddle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "abcdef" << 6 << "abcdef";
        // With limit 5, one place goes to the ellipsis and the other four split evenly: 2 in
        // front, 2 behind.
        QTest::newRow("even limit") << "abcdefghij" << 5 << QString::fromUtf8("ab\u2026ij");
        // With limit 6, five places are left and the front takes the odd one: 3 in front, 2
        // behind.
        QTest::newRow("odd limit") << "abcdefghij" << 6 << QString::fromUtf8("abc\u2026ij");
        // The third unit is the first half of a pair, so the front stops at 2 rather than split
        // it, and the result is one shorter than the limit.
        QTest::newRow("a pair at the first cut")
            << QString::fromUtf8("ab\U0001F600cdefgh") << 6 << QString::fromUtf8("ab\u2026gh");
        // The last three units would start on the second half of a pair, so the back keeps only 2.
        QTest::newRow("a pair at the last cut")
            << QString::fromUtf8("abcdef\U0001F600gh") << 7 << QString::fromUtf8("abc\u2026gh");
        // Five escaped bytes with limit 3 keep one in front and one behind.
        QTest::newRow("bytes that are not UTF-8 are kept")
            << PathFromNativeBytes("\xff\xfe\xfd\xfc\xfb") << 3 << QString::fromUtf8("\\xFF\u2026\\xFB");
        // With a limit of 1 the ellipsis alone fills it.
        QTest::newRow("no room but for the ellipsis") << "abc" << 1 << QString::fromUtf8("\u2026");
    }
    void elideMiddle() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        const QString elided = ElideMiddle(text, limit);
        QCOMPARE(EscapeControlCharacters(elided), shown);
        // The length in UTF-16 units never exceeds the limit, even when cutting around a pair
        // leaves it shorter.
        QVERIFY(elided.size() <= limit);
    }

    void elideMiddleOfNativeBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << QByteArray("caf\xe9") << 4 << "caf\\xE9";
        QTest::newRow("cut in the middle") << QByteArray("abcdefghij") << 5 << QString::fromUtf8("ab\u2026ij");
        // By these rows the limit counts input bytes: 10 bytes with limit 6 leave 5, 3 in front
        // and 2 behind, but the third byte opens a two-byte sequence, so the front keeps 2.
        QTest::newRow("a sequence at the first cut") << QByteArray("ab\xc3\xa9"
                                                                   "cdefgh")
                                                     << 6 << QString::fromUtf8("ab\u2026gh");
        // Three bytes behind would begin with a continuation byte of the four-byte sequence, so
        // the back keeps "gh".
        QTest::newRow("a four-byte sequence at the last cut")
            << QByteArray("abcd\xf0\x9f\x98\x80gh") << 7 << QString::fromUtf8("abc\u2026gh");
        // Each stray continuation byte stands alone, so one can be kept on each side of the cut.
        QTest::newRow("stray continuation bytes are kept") << QByteArray("ab\x80\x80\x80\x80\x80"
                                                                         "cd")
                                                           << 7 << QString::fromUtf8("ab\\x80\u2026\\x80cd");
        // 11 bytes with limit 9 leave 8 for text: the three-byte mark and "a" in front, "efgh"
        // behind.
        QTest::newRow("a byte-order mark at the start is kept")
            << QByteArray("\xef\xbb\xbf"
                          "abcdefgh")
            << 9 << QChar(0xFEFF) + QString::fromUtf8("a\u2026efgh");
    }
    void elideMiddleOfNativeBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(EscapeControlCharacters(ElideMiddleOfNativeBytes(bytes, limit)), shown);
    }

    // Paths that never came from bytes encode as UTF-8, as Qt encodes file names.
    void nativeBytesOfOrdinaryPaths() {
        const QString path = QString::fromUtf8("/tmp/\u00e9\u65e5 x");
        // A path typed as text, never decoded from bytes, encodes exactly as toUtf8 does.
        QCOMPARE(NativeBytesOfPath(path), path.toUtf8());
        QVERIFY(!HasBytesNotUtf8(path));
        // A character above U+FFFF made from a real surrogate pair is not taken for bytes that are
        // not UTF-8.
        QVERIFY(!HasBytesNotUtf8(QString::fromUtf8("\U00010080")));
    }
};

// Builds a main with no application object that runs every private slot.
QTEST_APPLESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
