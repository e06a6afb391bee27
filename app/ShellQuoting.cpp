#include "app/ShellQuoting.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <uchar.h>

namespace quorvel {

namespace {

// One character of the name: a byte, or the bytes of one multibyte character.
struct Unit {
    qsizetype start = 0;
    qsizetype length = 1;
    bool printable = true;
    bool multibyte = false; // not a single ASCII byte handled by the byte rules
};

// The character that starts at byte i, read the way gnulib reads it: in a multibyte locale every
// byte outside ASCII's handled set starts a character that mbrtoc32 measures; an invalid byte stands
// alone and an incomplete sequence at the end takes the rest. Read one at a time, so that a name of
// megabytes costs no more memory than its quoted form.
Unit UnitAt(QByteArrayView name, qsizetype i, bool unibyte) {
    const auto c = static_cast<unsigned char>(name[i]);
    Unit unit;
    unit.start = i;
    if (c < 0x80 &&
        (std::isprint(c) || c == '\a' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v')) {
        // Printable ASCII (and the C escapes) has rules of its own, except '@' which falls to the
        // general case below; both agree that it is printable.
        return unit;
    }
    unit.multibyte = true;
    if (unibyte) {
        unit.printable = std::isprint(c) != 0;
        return unit;
    }
    mbstate_t state{};
    char32_t wide = 0;
    const size_t bytes = mbrtoc32(&wide, name.data() + i, static_cast<size_t>(name.size() - i), &state);
    if (bytes == static_cast<size_t>(-1) || bytes == 0) {
        unit.printable = false;
    } else if (bytes == static_cast<size_t>(-2)) {
        unit.printable = false;
        unit.length = name.size() - i;
    } else {
        unit.length = static_cast<qsizetype>(bytes);
        unit.printable = std::iswprint(static_cast<wint_t>(wide)) != 0;
    }
    return unit;
}

// Calls visit with each character of the name in turn.
template <typename Visit> void ForEachUnit(QByteArrayView name, Visit visit) {
    const bool unibyte = MB_CUR_MAX == 1;
    for (qsizetype i = 0; i < name.size();) {
        const Unit unit = UnitAt(name, i, unibyte);
        visit(unit);
        i += unit.length;
    }
}

bool IsShellSpecial(char c) {
    switch (c) {
    case ' ':
    case '!':
    case '"':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case '^':
    case '`':
    case '|':
    case '\'':
    case '?':
    case '\\':
    case ':': // quotef quotes colons too, so that "name: message" stays readable
        return true;
    default:
        return false;
    }
}

char EscapeLetter(char c) {
    switch (c) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\v':
        return 'v';
    default:
        return 0;
    }
}

// Whether this character alone makes the shell read the name otherwise than as one plain word.
bool NeedsQuoting(QByteArrayView name, const Unit& unit) {
    if (unit.multibyte) {
        return !unit.printable;
    }
    const char c = name[unit.start];
    if (IsShellSpecial(c) || EscapeLetter(c) != 0) {
        return true;
    }
    if ((c == '#' || c == '~') && unit.start == 0) {
        return true;
    }
    return (c == '{' || c == '}') && name.size() == 1;
}

// Whether the character reads the same inside C's double quotes and the shell's single quotes.
bool QuoteCompatible(QByteArrayView name, const Unit& unit) {
    if (unit.multibyte) {
        return unit.printable;
    }
    const char c = name[unit.start];
    if (c == ' ' || c == '\'') {
        return true;
    }
    if ((c == '#' || c == '~') && unit.start == 0) {
        return true;
    }
    if ((c == '{' || c == '}') && name.size() == 1) {
        return true;
    }
    return std::isalnum(static_cast<unsigned char>(c)) || c == '%' || c == '+' || c == ',' || c == '-' || c == '.' ||
           c == '/' || c == ':' || c == ']' || c == '_' || c == '@';
}

} // namespace

QByteArray QuoteFileName(QByteArrayView name) {
    // Two passes over the characters: how to quote, then the quoting.
    bool needsQuoting = name.isEmpty();
    bool apostrophe = false;
    bool allCompatible = true;
    ForEachUnit(name, [&](const Unit& unit) {
        needsQuoting = needsQuoting || NeedsQuoting(name, unit);
        apostrophe = apostrophe || (!unit.multibyte && name[unit.start] == '\'');
        allCompatible = allCompatible && QuoteCompatible(name, unit);
    });
    if (!needsQuoting) {
        return name.toByteArray();
    }
    // An apostrophe reads better in double quotes than as '\'' when nothing else needs escaping.
    if (apostrophe && allCompatible) {
        return '"' + name.toByteArray() + '"';
    }

    QByteArray quoted;
    quoted.reserve(name.size() + 2);
    quoted.append('\'');
    bool inDollarQuote = false; // inside a $'...' piece
    auto startEscape = [&] {
        if (!inDollarQuote) {
            quoted.append("'$'");
            inDollarQuote = true;
        }
        quoted.append('\\');
    };
    auto endEscape = [&] {
        if (inDollarQuote) {
            quoted.append("''");
            inDollarQuote = false;
        }
    };
    ForEachUnit(name, [&](const Unit& unit) {
        if (unit.multibyte && !unit.printable) {
            for (qsizetype i = unit.start; i < unit.start + unit.length; ++i) {
                const auto c = static_cast<unsigned char>(name[i]);
                startEscape();
                quoted.append(char('0' + (c >> 6))).append(char('0' + ((c >> 3) & 7))).append(char('0' + (c & 7)));
            }
            return;
        }
        if (unit.multibyte) {
            endEscape();
            quoted.append(name.sliced(unit.start, unit.length));
            return;
        }
        const char c = name[unit.start];
        if (const char letter = EscapeLetter(c)) {
            startEscape();
            quoted.append(letter);
        } else if (c == '\'') {
            // Closes the quote, adds an escaped apostrophe and opens a new quote; a $'...' piece is
            // closed by the same apostrophe.
            inDollarQuote = false;
            quoted.append("'\\''");
        } else {
            endEscape();
            quoted.append(c);
        }
    });
    quoted.append('\'');
    return quoted;
}

} // namespace quorvel
