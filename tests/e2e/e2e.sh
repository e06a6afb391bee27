#!/usr/bin/env bash
# End to end: the real program on a private X server, used as a person would, with the mouse and
# the keyboard (xdotool) and the clipboard (xclip). Each scenario starts the program with files on
# its command line, clicks buttons at their places in the window's layout, reads what the program
# put on the clipboard, compares it with digests computed by the system's own tools, closes the
# window and expects exit status 0.
#
# Usage: with_xvfb.sh e2e.sh PATH-TO-quorvel PATH-TO-close-window-helper PATH-TO-drag-source
# Exit status 77 (a skip for ctest) when the X tools are missing.
set -uo pipefail

quorvel=$1
close_window=${2:-}
drag_source=${3:-}

skip() {
    echo "SKIP: $* (scripts/deps installs what is needed)"
    exit 77
}
[ -n "${DISPLAY:-}" ] || skip "no display: run it through with_xvfb.sh"
for tool in xdotool xclip xprop import convert compare sha256sum md5sum; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -n "$close_window" ] && [ -x "$close_window" ] || skip "the close-window helper was not built (libX11 headers missing)"
[ -n "$drag_source" ] && [ -x "$drag_source" ] || skip "the drag source was not built"

# The window titles hold characters beyond ASCII ("— Quorvel"), which xdotool reads in the
# locale's encoding: in the C locale of a bare machine it cannot read them at all.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "${TMPDIR:-/tmp}/quorvel-e2e-failure.png" &&
            echo "screen saved in ${TMPDIR:-/tmp}/quorvel-e2e-failure.png"
    fi
    exit 1
}

echo "Xvfb on $DISPLAY"

# Places in the window, from the layout: the tab control at (0, 27), a page at (4, 23) inside it,
# so page coordinates are offset by (4, 50). Each point is the centre of its control.
page() { echo "$((4 + $1 + $3 / 2)) $((50 + $2 + $4 / 2))"; }
SHA256_BUTTON=$(page 9 164 54 23)
COPY_SHA256=$(page 571 164 24 24)
CALCULATE_MULTIPLE=$(page 258 91 89 33)
COPY_REPORT=$(page 515 136 76 41)
MANUAL_INPUT=$(page 6 24 595 105)
COPY_MANUAL=$(page 566 224 24 24)
TB_SHA256=$(page 74 167 489 22)
VERIFY_BUTTON=$(page 9 233 54 23)
# The third tab's header, right of "Single file" and "Multiple files" in the tab bar at the top.
MANUAL_TAB="178 38"

window=""
start() {
    "$quorvel" "$@" >"$work/quorvel.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^#uorvel$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "quorvel ended at start: $(cat "$work/quorvel.log")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "the window did not appear"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    origin_x=$X
    origin_y=$Y
    xdotool windowfocus --sync "$window"
}

click() {
    xdotool mousemove --sync $((origin_x + $1)) $((origin_y + $2)) click 1
}

# The clipboard is filled with a marker first, so that only the program's own copy can change it.
mark_clipboard() {
    printf 'nothing copied yet' | xclip -selection clipboard -i
}
clipboard() {
    xclip -selection clipboard -o 2>/dev/null
}

# Clicks the copy button until the clipboard holds what the program copied (the result field stays
# empty, and a copy does nothing, until the job has finished).
copy_until_filled() {
    local x=$1 y=$2
    for _ in $(seq 300); do
        click "$x" "$y"
        local got
        got=$(clipboard)
        if [ -n "$got" ] && [ "$got" != 'nothing copied yet' ]; then
            printf '%s' "$got"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Prints the id of the first visible window whose name matches, once there is one.
wait_for_window() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    printf '%s' "$id"
}

# The program ends, with status 0, within ten seconds.
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "$1"
    wait "$app_pid"
    local status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "quorvel ended with status $status: $(cat "$work/quorvel.log")"
}

close_and_check_exit() {
    "$close_window" "$window" || fail "could not ask the window to close"
    wait_for_exit "quorvel did not end when its window closed"
}

# The main window's Ctrl+O: its file dialog, answered with the path typed in.
open_from_the_file_menu() {
    xdotool key --window "$window" ctrl+o
    local dialog
    dialog=$(wait_for_window '^Check a checksum file$')
    [ -n "$dialog" ] || fail "Ctrl+O did not open the file dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 10 "$1"
    xdotool key Return
}

upper() { tr '[:lower:]' '[:upper:]'; }

# Drags the given paths from the other program's window onto the point (x, y) of Quorvel's window
# and prints the drop action the other program was told ("link", or "none" when refused).
drag_onto() {
    local x=$1 y=$2
    shift 2
    "$drag_source" "$@" >"$work/drag.out" 2>"$work/drag.log" &
    local source_pid=$!
    local source_window=""
    for _ in $(seq 100); do
        source_window=$(xdotool search --onlyvisible --name '^quorvel-e2e-drag-source$' 2>/dev/null | head -n1)
        [ -n "$source_window" ] && break
        sleep 0.1
    done
    [ -n "$source_window" ] || fail "the drag source did not appear: $(cat "$work/drag.log")"
    xdotool mousemove --sync 60 50 mousedown 1
    sleep 0.3
    local to_x=$((origin_x + x)) to_y=$((origin_y + y))
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((60 + (to_x - 60) * step / 8)) $((50 + (to_y - 50) * step / 8))
        sleep 0.05
    done
    xdotool mousemove --sync $((to_x + 1)) "$to_y"
    sleep 0.3
    xdotool mouseup 1
    for _ in $(seq 100); do
        kill -0 "$source_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$source_pid" 2>/dev/null && fail "the drag did not end"
    wait "$source_pid"
    cat "$work/drag.out"
}

# Test files: text, binary with every byte value, and an empty file.
printf 'The quick brown fox jumps over the lazy dog\n' >"$work/fox.txt"
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 4099)' >"$work/bytes.bin" 2>/dev/null ||
    head -c 1049344 /dev/urandom >"$work/bytes.bin"
: >"$work/empty.dat"

echo "-- One file on the command line, SHA-256, copied"
mark_clipboard
start "$work/bytes.bin"
click $SHA256_BUTTON
expected=$(sha256sum "$work/bytes.bin" | cut -d' ' -f1 | upper)
got=$(copy_until_filled $COPY_SHA256) || fail "SHA-256 never reached the clipboard"
[ "$got" = "$expected" ] || fail "SHA-256 copied '$got', expected '$expected'"
close_and_check_exit
echo "   $got"

echo "-- Three files on the command line, Calculate, report copied"
mark_clipboard
start "$work/fox.txt" "$work/bytes.bin" "$work/empty.dat"
click $CALCULATE_MULTIPLE
report=$(copy_until_filled $COPY_REPORT) || fail "the report never reached the clipboard"
for file in fox.txt bytes.bin empty.dat; do
    digest=$(md5sum "$work/$file" | cut -d' ' -f1 | upper)
    grep -q "^File      : $file" <<<"$report" || fail "the report lacks $file: $report"
    grep -q "^MD5       : $digest" <<<"$report" || fail "the report lacks $file's MD5 $digest: $report"
done
[ "$(grep -c '^MD5       : ' <<<"$report")" -eq 3 ] || fail "the report does not hold three digests: $report"
close_and_check_exit
echo "   $(grep -c '^File      : ' <<<"$report") files in the report"

echo "-- Manual input typed, digest copied"
mark_clipboard
start
click $MANUAL_TAB
click $MANUAL_INPUT
xdotool type --delay 20 '54 68 65 20 71 75 69 63 6b'
expected=$(printf 'The quick' | md5sum | cut -d' ' -f1 | upper)
got=$(copy_until_filled $COPY_MANUAL) || fail "the manual digest never reached the clipboard"
[ "$got" = "$expected" ] || fail "manual input copied '$got', expected '$expected'"
close_and_check_exit
echo "   $got"

echo "-- Files dragged from another program onto the single-file page"
# Between two Qt programs on a bare Xvfb (no window manager) the file list reaches the target while
# the drag moves but arrives empty with the drop itself, so this scenario checks what the desktop
# protocol carries back (the answer, link or none) and which page comes to the front; the paths a
# drop selects are checked by tst_dragdrop.
# The colour at a point of the window, as six hexadecimal digits.
colour_at() {
    import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1 | upper
}
# Where the multiple-files page has its light green Calculate button (left of its caption), the
# single-file page has white space between the path box and the MD5 row.
CALCULATE_PROBE=$(page 265 96 0 0)
mkdir "$work/folder"
start
[ "$(colour_at $CALCULATE_PROBE)" != C0FFC0 ] || fail "the multiple-files page shows before any drop"
# A folder among the files: the whole drag is refused.
action=$(drag_onto $TB_SHA256 "$work/fox.txt" "$work/folder")
[ "$action" = none ] || fail "a drag holding a folder ended with '$action', expected none"
[ "$(colour_at $CALCULATE_PROBE)" != C0FFC0 ] || fail "a refused drag changed the page"
# Two files over a digest box: taken as a link, and the multiple-files page comes to the front.
action=$(drag_onto $TB_SHA256 "$work/fox.txt" "$work/empty.dat")
[ "$action" = link ] || fail "a drag of two files ended with '$action', expected link"
for _ in $(seq 50); do
    [ "$(colour_at $CALCULATE_PROBE)" = C0FFC0 ] && break
    sleep 0.1
done
[ "$(colour_at $CALCULATE_PROBE)" = C0FFC0 ] || fail "the multiple-files page did not come to the front after the drop"
close_and_check_exit
echo "   refused: none; taken: link; the multiple-files page in front"

echo "-- Qt's own options on the command line are paths like any other"
# On X11 Qt would take "-name NAME" as its own option and leave one file: the single-file page.
# Every argument reaches the intake, so three arguments show the multiple-files page.
start -name "$work/fox.txt" "$work/empty.dat"
for _ in $(seq 50); do
    [ "$(colour_at $CALCULATE_PROBE)" = C0FFC0 ] && break
    sleep 0.1
done
[ "$(colour_at $CALCULATE_PROBE)" = C0FFC0 ] || fail "quorvel -name FILE FILE did not show the multiple-files page"
close_and_check_exit
echo "   the multiple-files page for -name and two files"

echo "-- The copy picture is drawn at the button's size, pixel for pixel"
pictures="$(cd "$(dirname "$0")/../fixtures/pictures" && pwd)"
start "$work/fox.txt"
xdotool mousemove --sync 0 0 # no button under the pointer
sleep 0.3
# Inside its one-pixel edge the button shows the picture on its white background, pixel for pixel:
# the reference is the picture's rectangles filled without smoothing (resources/render-pictures).
import -window "$window" -crop "22x22+$((4 + 571 + 1))+$((50 + 104 + 1))" +repage "$work/button.png" 2>/dev/null ||
    fail "could not take the copy button's picture"
convert "$pictures/copy-24.png" -background white -flatten -crop 22x22+1+1 +repage "$work/picture.png" ||
    fail "could not read the copy picture"
differing=$(compare -metric AE -fuzz 2% "$work/button.png" "$work/picture.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the copy button differs from its picture in $differing pixels"
close_and_check_exit
echo "   the same inside the edge"

echo "-- A message window with an empty title has a blank title, not the program's name"
start "$work/fox.txt"
click $SHA256_BUTTON
copy_until_filled $COPY_SHA256 >/dev/null || fail "SHA-256 never finished"
click $VERIFY_BUTTON
verify=$(wait_for_window '^Verify$')
[ -n "$verify" ] || fail "the verification window did not appear"
xdotool windowfocus --sync "$verify"
xdotool type --delay 20 'AB'
xdotool key Return # a digest that short is refused in a message window without a title
message=""
for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --classname '^quorvel$' 2>/dev/null); do
        [ "$id" = "$window" ] || [ "$id" = "$verify" ] || message=$id
    done
    [ -n "$message" ] && break
    sleep 0.1
done
[ -n "$message" ] || fail "the message window did not appear"
title=$(xprop -id "$message" _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME(UTF8_STRING) = " "' ] || fail "the message window's title is $title"
xdotool key Return # closes the message
xdotool windowfocus --sync "$verify" 2>/dev/null
xdotool key Escape # closes the verification window
close_and_check_exit
echo "   $title"

echo "-- A SHA256SUMS with a changed and a missing file, opened through the File menu (Ctrl+O)"
mkdir "$work/download"
printf 'intact\n' >"$work/download/intact.iso"
printf 'as published\n' >"$work/download/changed.iso"
printf 'since deleted\n' >"$work/download/missing.iso"
(cd "$work/download" && sha256sum intact.iso changed.iso missing.iso >SHA256SUMS)
printf 'changed since\n' >"$work/download/changed.iso"
rm "$work/download/missing.iso"
expected_results=$(cd "$work/download" && sha256sum -c SHA256SUMS 2>/dev/null)
start
open_from_the_file_menu "$work/download/SHA256SUMS"
title=""
for _ in $(seq 100); do
    checker=$(xdotool search --onlyvisible --name ' — Quorvel$' 2>/dev/null | head -n1)
    if [ -n "$checker" ]; then
        title=$(xdotool getwindowname "$checker")
        case "$title" in *Checking*) ;; *) break ;; esac
    fi
    sleep 0.1
done
[ -n "$checker" ] || fail "the checksum-file window did not appear"
[ "$title" = "SHA256SUMS: 1 of 2 files here is not intact — Quorvel" ] || fail "the checksum-file window says '$title'"
# Its results, copied with Ctrl+Shift+C, are what sha256sum -c prints.
mark_clipboard
xdotool windowfocus --sync "$checker"
xdotool key --window "$checker" ctrl+shift+c
copied=""
for _ in $(seq 50); do
    copied=$(clipboard)
    [ "$copied" != 'nothing copied yet' ] && break
    sleep 0.1
done
[ "$copied" = "$expected_results" ] || fail "the window copied '$copied', sha256sum -c prints '$expected_results'"
# Quit (Ctrl+Q) closes both windows and ends the program.
xdotool key --window "$checker" ctrl+q
wait_for_exit "quorvel did not end on Quit"
echo "   $title"

echo "-- Closing the main window ends the program, a checksum-file window and its job with it"
# The checksum file is a FIFO that never gets a writer: the check waits for it until it is cancelled.
mkfifo "$work/never.sha256"
start
open_from_the_file_menu "$work/never.sha256"
checker=$(wait_for_window '^never.sha256: Checking')
[ -n "$checker" ] || fail "the checksum-file window did not appear"
"$close_window" "$window" || fail "could not ask the main window to close"
wait_for_exit "quorvel did not end when its main window closed while a checksum file was being read"
echo "   the main window closed, and the program ended"

# Opened on its own, the checksum-file window ends the program when it closes, also while it waits.
"$quorvel" --check-window "$work/never.sha256" >"$work/quorvel.log" 2>&1 &
app_pid=$!
checker=$(wait_for_window '^never.sha256: Checking')
[ -n "$checker" ] || fail "the checksum-file window did not appear"
"$close_window" "$checker" || fail "could not ask the checksum-file window to close"
wait_for_exit "quorvel --check-window did not end when its window closed"
echo "   the checksum-file window closed, and the program ended"

echo "-- A download checked through File, Check a download (Ctrl+D): intact, then damaged"
# As a distribution publishes a release: five images in SHA256SUMS, one of them downloaded.
mkdir "$work/release"
for image in DVD-1 DVD-2 netinst edu-netinst mac-netinst; do
    printf 'image %s\n' "$image" >"$work/release/debian-12.8.0-amd64-$image.iso"
done
(cd "$work/release" && sha256sum ./*.iso | sed 's#  \./#  #' >SHA256SUMS)
find "$work/release" -name '*.iso' ! -name 'debian-12.8.0-amd64-netinst.iso' -delete
start
xdotool key --window "$window" ctrl+d
dialog=$(wait_for_window '^Check a download$')
[ -n "$dialog" ] || fail "Ctrl+D did not open the file dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 10 "$work/release/debian-12.8.0-amd64-netinst.iso"
xdotool key Return
checker=$(wait_for_window '^debian-12.8.0-amd64-netinst.iso is intact — Quorvel$')
[ -n "$checker" ] || fail "the intact download was not said to be intact: $(xdotool search --onlyvisible --name 'Quorvel$' getwindowname %@ 2>/dev/null)"
echo "   $(xdotool getwindowname "$checker")"
# One byte changed, and checked again (F5).
printf 'image netinsT\n' >"$work/release/debian-12.8.0-amd64-netinst.iso"
xdotool windowfocus --sync "$checker"
xdotool key --window "$checker" F5
damaged=$(wait_for_window '^debian-12.8.0-amd64-netinst.iso does not match SHA256SUMS: it is not intact — Quorvel$')
[ -n "$damaged" ] || fail "the damaged download was not said to be damaged: $(xdotool getwindowname "$checker")"
echo "   $(xdotool getwindowname "$damaged")"
# Closed, and the damaged download opened afresh through the main window's File, Check a download.
xdotool windowfocus --sync "$checker"
xdotool key --window "$checker" ctrl+w
for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'does not match SHA256SUMS' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+d
dialog=$(wait_for_window '^Check a download$')
[ -n "$dialog" ] || fail "Ctrl+D did not open the file dialog a second time"
xdotool windowfocus --sync "$dialog"
sleep 0.3
# Pasted, not typed: the dialog is in the release's folder now, and its completion would take keys typed.
printf '%s' "$work/release/debian-12.8.0-amd64-netinst.iso" | xclip -selection clipboard -i
xdotool key ctrl+a ctrl+v Return
damaged=$(wait_for_window '^debian-12.8.0-amd64-netinst.iso does not match SHA256SUMS: it is not intact — Quorvel$')
[ -n "$damaged" ] || fail "the damaged download opened through Ctrl+D was not said to be damaged"
echo "   opened afresh: $(xdotool getwindowname "$damaged")"
xdotool windowfocus --sync "$damaged"
xdotool key --window "$damaged" ctrl+q
wait_for_exit "quorvel did not end on Quit"

echo "All end-to-end scenarios passed."
