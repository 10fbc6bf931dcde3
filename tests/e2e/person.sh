#!/usr/bin/env bash
# The real program driven as a person drives it: in a private X server, by
# mouse clicks and key presses only (xdotool), printing to the CUPS-PDF queue
# at $CUPS_SERVER.
#
#   tests/e2e/person.sh <pravinta binary, with forms/ beside it> <artifacts folder>
#
# First run: the window opens maximised with the picture centred; a receipt is
# chosen in the drop-down list, filled in by typing (Tab between fields) and
# printed; a two-sided trade bill is filled in and printed, its back side after
# the prompt; both are saved through the save dialog; "Sair" ends the program.
# Second run: both files are opened through the open dialog and printed again.
# Every page of the second run must hold the same words at the same places as
# the first run's (pdftotext -bbox).
#
# How the windows are driven, with no window manager: each dialog is found by
# its title (xdotool search --all --onlyvisible --pid --name), given the
# keyboard focus when Qt has not given it (xdotool windowfocus), then answered
# by keys. Return on the print dialog takes the default queue and the default
# button "Imprimir". The file dialogs start with the focus in "File name": the
# full path is typed, the completer's list closed with Escape when it opened,
# then Return. Return on the back-side prompt is its default button, OK. The
# drop-down list opens at a click and its popup grabs the keyboard: Home,
# Down, Return.
#
# Screenshots, the printed PDFs, the saved files and the program's output are
# kept in the artifacts folder. Exits 77 (skipped) when a tool or the print
# queue is missing.
set -uo pipefail

BIN=${1:?usage: person.sh <pravinta binary> <artifacts folder>}
ART=${2:?usage: person.sh <pravinta binary> <artifacts folder>}
SCREEN_W=1280
SCREEN_H=1024
PANEL_W=640
PANEL_H=480
WAIT=20 # seconds, the bound of every wait

say() { echo "e2e: $*" >&2; }
skip() {
    say "SKIPPED: $*"
    exit 77
}

for tool in Xvfb xdotool import convert compare pdftotext lpstat; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup --tests installs it)"
done
[ -n "${CUPS_SERVER:-}" ] || skip "CUPS_SERVER is not set: no print queue (eval \"\$(scripts/cups-queue start)\")"
[ -d "${CUPS_PDF_OUT:-}" ] || skip "CUPS_PDF_OUT is not the queue's output folder (scripts/cups-queue start exports it)"
lpstat -d 2>/dev/null | grep -q 'system default destination' ||
    skip "the scheduler at CUPS_SERVER has no default queue"
[ -x "$BIN" ] || skip "no program at $BIN"
[ -f "$(dirname "$BIN")/forms/formlist.txt" ] || skip "no forms/ beside $BIN"

unset DISPLAY # only the private X server is ever used
rm -rf "$ART"
mkdir -p "$ART"
ART=$(cd "$ART" && pwd)
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
TMP=$(mktemp -d "${TMPDIR:-/tmp}/pravinta-e2e.XXXXXX")
XVFB_PID=
APP_PID=
MAIN=
run=0
shot_no=0
SHOT=

# Ends the process $1, by force when it is still there after 5 s.
end_process() {
    local i
    [ -n "$1" ] && kill "$1" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
}
cleanup() {
    end_process "$APP_PID"
    end_process "$XVFB_PID"
    wait 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Screenshot of the whole screen into the artifacts folder, numbered in
# order; its path in SHOT.
grab() { import -window root "$1" 2>/dev/null; }
shot() {
    shot_no=$((shot_no + 1))
    SHOT=$(printf '%s/%02d-%s.png' "$ART" "$shot_no" "$1")
    grab "$SHOT"
}

# Screenshot $1 once the screen has settled: two in a row alike. The focused
# editor's text cursor blinks every half second, about as often as a
# screenshot and its comparison take, so two screenshots of a settled screen
# may differ in the cursor's pixels (1 x 16 at most); that is still alike.
CURSOR_PIXELS=40
same() {
    local n
    n=$(compare -metric AE "$1" "$2" null: 2>&1)
    awk -v n="${n%% *}" -v max=$CURSOR_PIXELS 'BEGIN { exit !(n ~ /^[0-9.e+]+$/ && n + 0 <= max) }'
}
settle() {
    grab "$TMP/settle.png"
    steady() {
        grab "$TMP/now.png" || return 1
        same "$TMP/settle.png" "$TMP/now.png" && return 0
        cp "$TMP/settle.png" "$TMP/before.png"
        mv "$TMP/now.png" "$TMP/settle.png"
        return 1
    }
    if ! wait_for steady; then
        cp "$TMP/before.png" "$ART/unsettled-$1-a.png"
        cp "$TMP/settle.png" "$ART/unsettled-$1-b.png"
        fail "the screen keeps changing (before \"$1\"): the last two screenshots differ in" \
            "$(compare -metric AE "$TMP/before.png" "$TMP/settle.png" null: 2>&1) pixels" \
            "(kept as unsettled-$1-a.png and -b.png)"
    fi
    shot "$1"
}

# Waits until a screenshot differs from screenshot $1 in the panel's part $2
# (WxH+X+Y, X and Y from the panel's corner).
changes() {
    grab "$TMP/new.png" && differ "$1" "$TMP/new.png" "$2"
}

fail() {
    say "FAILED: $*"
    [ -z "${DISPLAY:-}" ] || shot failure
    [ ! -s "$ART/program-$run.log" ] || { say "program output:" && sed 's/^/    /' "$ART/program-$run.log" >&2; }
    exit 1
}

# Runs "$@" every 0.1 s until it succeeds, for at most WAIT seconds.
wait_for() {
    local end=$((SECONDS + WAIT))
    until "$@" 2>/dev/null; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# The visible windows of the program other than the main window.
other_windows() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$MAIN"; }
no_other_window() { [ -z "$(other_windows)" ]; }
visible() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -qx "$1"; }
hidden() { ! visible "$1"; }

# A visible window of the program titled exactly $1, other than the main
# window, into DLG.
find_dialog() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null); do
        [ "$w" != "$MAIN" ] && DLG=$w && return 0
    done
    return 1
}

# Waits for the dialog titled $1 and makes sure it has the keyboard focus:
# without a window manager Qt gives it the focus itself, or xdotool does.
# The print and file dialogs are Qt's own, in its Brazilian Portuguese.
dialog() {
    wait_for find_dialog "$1" || fail "no dialog \"$1\" came up"
    find_dialog "$1"
    [ "$(xdotool getwindowfocus)" = "$DLG" ] || timeout 5 xdotool windowfocus --sync "$DLG" ||
        fail "the dialog \"$1\" cannot take the keyboard focus"
}

# Whether screenshots $1 and $2 differ inside the panel's part $3 in more
# pixels than a blinking text cursor makes.
differ() {
    local size=${3%%+*} x=${3#*+} y n
    y=${x#*+}
    x=${x%+*}
    convert "$1" -crop "$size+$((PX + x))+$((PY + y))" +repage "$TMP/a.png" &&
        convert "$2" -crop "$size+$((PX + x))+$((PY + y))" +repage "$TMP/b.png" || return 2
    n=$(compare -metric AE "$TMP/a.png" "$TMP/b.png" null: 2>&1)
    awk -v n="${n%% *}" 'BEGIN { exit !(n + 0 > 100) }'
}
WORK_AREA=618x312+11+126 # where the pages and the editors show

# A click at a point of the panel.
click() { xdotool mousemove $((PX + $1)) $((PY + $2)) click 1; }

# The screenshot $1 is black but for a PANEL_W x PANEL_H picture at (PX, PY),
# whose corners are not black.
panel_centred() {
    local c
    [ "$(convert "$1" -format "%[pixel:p{0,0}] %[pixel:p{$((SCREEN_W - 1)),$((SCREEN_H - 1))}]" info:)" \
        = "srgb(0,0,0) srgb(0,0,0)" ] || return 1
    [ "$(convert "$1" -format '%@' info:)" = "${PANEL_W}x${PANEL_H}+$PX+$PY" ] || return 1
    for c in "$PX,$PY" "$((PX + PANEL_W - 1)),$PY" "$PX,$((PY + PANEL_H - 1))" \
        "$((PX + PANEL_W - 1)),$((PY + PANEL_H - 1))"; do
        [ "$(convert "$1" -format "%[pixel:p{$c}]" info:)" != "srgb(0,0,0)" ] || return 1
    done
}

start_program() {
    say "run $run: starting $BIN"
    # Qt reads the locale and the platform from the environment; the program
    # itself reads none. generic: Qt's own dialogs, whatever the desktop.
    (cd "$TMP" && exec env LC_ALL=pt_BR.UTF-8 QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic \
        XDG_RUNTIME_DIR="$TMP/runtime" XDG_CONFIG_HOME="$TMP/config" XDG_CACHE_HOME="$TMP/cache" \
        XDG_DATA_HOME="$TMP/data" "$BIN" >"$ART/program-$run.log" 2>&1) &
    APP_PID=$!
    main_window() { MAIN=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Pravinta$' | head -n 1) && [ -n "$MAIN" ]; }
    wait_for main_window || fail "the window did not open"
    local WIDTH HEIGHT X Y
    eval "$(xdotool getwindowgeometry --shell "$MAIN" | grep -E '^(WIDTH|HEIGHT|X|Y)=')"
    [ "${WIDTH}x$HEIGHT+$X+$Y" = "${SCREEN_W}x$SCREEN_H+0+0" ] ||
        fail "the window is not maximised: ${WIDTH}x$HEIGHT+$X+$Y on a ${SCREEN_W}x$SCREEN_H screen"
    PX=$(((SCREEN_W - PANEL_W) / 2))
    PY=$(((SCREEN_H - PANEL_H) / 2))
    # The picture is painted a moment after the window maps.
    centred_now() { grab "$TMP/new.png" && panel_centred "$TMP/new.png"; }
    wait_for centred_now
    settle start
    panel_centred "$SHOT" ||
        fail "not a black screen with the ${PANEL_W}x$PANEL_H picture at ($PX, $PY) in the middle: the non-black area is $(convert "$SHOT" -format '%@' info:)"
}

# Picks entry $1 (from 0) of the drop-down list, titled $2, as a person does:
# a click opens the list, keys pick the entry. The work area must change.
choose_form() {
    local before
    settle "before-choosing-$2"
    before=$SHOT
    click $((8 + 119)) $((448 + 12))
    wait_for other_windows >/dev/null || fail "the drop-down list did not open"
    settle list-open
    xdotool key Home
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
    wait_for no_other_window || fail "the drop-down list did not close"
    wait_for changes "$before" $WORK_AREA ||
        fail "the window still shows the old page after choosing \"$2\" in the list"
    settle "$2"
}

# Types the given texts into consecutive editors, with Tab after each; an
# empty text leaves an editor as it is.
fill() {
    local t
    for t in "$@"; do
        [ -z "$t" ] || xdotool type --delay 15 -- "$t"
        xdotool key Tab
    done
}

jobs_done() { [ -z "$(lpstat -W not-completed -o 2>/dev/null)" ]; }
# The queue's PDFs in the order of their jobs.
pdfs() { find "$CUPS_PDF_OUT" -name '*-job_*.pdf' | sed 's/.*-job_\([0-9]*\)\.pdf$/\1 &/' | sort -n | cut -d' ' -f2-; }

# The print command: a click on "Imprimir", the print dialog confirmed, the
# back-side prompt answered when $2 is "two-sided". The new PDFs are copied to
# $ART/run<run>-$1-front.pdf and -back.pdf.
print_form() {
    local name=$1 sides=1 before f side=front
    [ "${2:-}" = two-sided ] && sides=2
    before=$(pdfs | wc -l)
    click $((487 + 42)) $((448 + 12))
    dialog Imprimir
    settle "print-dialog-$name"
    xdotool key Return
    wait_for hidden "$DLG" || fail "the print dialog did not close"
    if [ $sides = 2 ]; then
        dialog Pravinta
        settle "back-side-prompt-$name"
        xdotool key Return
        wait_for hidden "$DLG" || fail "the back-side prompt did not close"
    fi
    printed() { [ "$(pdfs | wc -l)" -ge $((before + sides)) ] && jobs_done; }
    wait_for printed || fail "printing $name: $(($(pdfs | wc -l) - before)) of $sides pages reached $CUPS_PDF_OUT"
    [ "$(pdfs | wc -l)" -eq $((before + sides)) ] || fail "printing $name made $(($(pdfs | wc -l) - before)) jobs, not $sides"
    for f in $(pdfs | tail -n $sides); do
        cp "$f" "$ART/run$run-$name-$side.pdf"
        side=back
    done
    no_other_window || fail "a window is still open after printing $name"
}

# Types the path $1 into the file name box of the file dialog DLG and confirms
# it. The box's completer may have opened its list of matching files, which
# takes the keys; it is closed first, as a person would, with Escape.
popups() { other_windows | grep -vx "$DLG"; }
no_popup() { [ -z "$(popups)" ]; }
type_file_name() {
    xdotool type --delay 15 -- "$1"
    # The completer looks the folder up in a thread and opens its list when
    # the answer comes. A file that exists matches, so its list will come:
    # wait for it (a slow machine answers late, and a list that opens after
    # the dialog closed would stay behind).
    if [ -e "$1" ]; then
        popup() { ! no_popup; }
        wait_for popup || say "no completer list came up for $1"
    else
        sleep 0.5
    fi
    settle "typed-$2"
    if ! no_popup; then
        shot "completer-$2"
        xdotool key Escape
        wait_for no_popup || fail "the file name's completer did not close"
    fi
    xdotool key Return
}

# The save command: a click on "Salvar Guia", the path typed into the dialog.
save_form() {
    local path=$TMP/$1.pvn
    click $((367 + 50)) $((447 + 12))
    dialog "Salvar como"
    settle "save-dialog-$1"
    type_file_name "$path" save
    wait_for hidden "$DLG" || fail "the save dialog did not close"
    wait_for test -s "$path" || fail "the save dialog wrote no $path"
    cp "$path" "$ART/"
}

# The open command: a click on "Abrir Guia", the path typed into the dialog.
open_form() {
    local before path=$TMP/$1.pvn
    settle "before-opening-$1"
    before=$SHOT
    click $((253 + 47)) $((447 + 12))
    dialog Abrir
    settle "open-dialog-$1"
    type_file_name "$path" open
    wait_for hidden "$DLG" || fail "the open dialog did not close"
    wait_for changes "$before" $WORK_AREA || fail "the window shows nothing new after opening $path"
    settle "opened-$1"
}

quit_program() {
    local rc
    click $((588 + 20)) $((447 + 12))
    ended() { ! kill -0 "$APP_PID"; }
    wait_for ended || fail "\"Sair\" did not end the program"
    wait "$APP_PID"
    rc=$?
    APP_PID=
    [ $rc -eq 0 ] || fail "the program ended with status $rc"
}

# The words of a PDF with their boxes rounded to 0.01 pt, one a line.
words() {
    pdftotext -bbox "$1" - |
        sed -n 's/.*<word xMin="\([-0-9.]*\)" yMin="\([-0-9.]*\)" xMax="\([-0-9.]*\)" yMax="\([-0-9.]*\)">\(.*\)<\/word>/\1 \2 \3 \4 \5/p' |
        awk '{ printf "%.2f %.2f %.2f %.2f %s\n", $1, $2, $3, $4, $5 }'
}

# The PDF's text holds every given phrase.
expect_text() {
    local pdf=$1 text phrase
    shift
    text=$(pdftotext -layout "$pdf" - | tr -s ' \n' '  ')
    for phrase in "$@"; do
        grep -qF -- "$phrase" <<<"$text" || fail "$(basename "$pdf") lacks \"$phrase\""
    done
}

# --- the X server -----------------------------------------------------------
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset 3>"$TMP/display" \
    >"$ART/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for test -s "$TMP/display" || fail "Xvfb did not start (see xvfb.log)"
DISPLAY=:$(cat "$TMP/display")
export DISPLAY
say "Xvfb on $DISPLAY, printing to $(lpstat -d | sed 's/.*: //')"

# --- first run: fill in, print, save ----------------------------------------
run=1
start_program

choose_form 1 recibo
# Nº, Recebi(emos) de, CPF/CNPJ, Referente a, then the money field.
fill 123 "JOSE DA SILVA" 123.456.789-09 "ALUGUEL DE MARCO"
xdotool type --delay 15 1234,56
settle recibo-typed
typed=$SHOT
xdotool key Tab
# Leaving the money field recalculates: the amount shows grouped and the 2%
# fine beside it.
wait_for changes "$typed" 600x60+30+340 || fail "nothing changed on screen after leaving the money field"
settle recibo-left
print_form recibo
expect_text "$ART/run1-recibo-front.pdf" "123" "JOSE DA SILVA" "123.456.789-09" "ALUGUEL DE MARCO" \
    "1.234,56" "24,69" "1.259,25" "um mil e duzentos e cinqüenta e nove reais e vinte e cinco centavos"
save_form recibo

choose_form 3 duplicata
# Emitente, CNPJ, inscrição, emissão, fatura nº and valor, duplicata nº and
# valor (more than the invoice's: capped to it), vencimento, desconto %, then
# on through the derived and the empty fields to the first of the back side.
fill "EMPRESA EXEMPLO LTDA" 12.345.678/0001-90 "" 05032003 F-77 5000 D-77/1 7000 05042003 2 "" "" "" \
    "COMERCIO MODELO SA" "" "" "RUA DAS FLORES, 100" "SAO PAULO" SP 01000-000 "SAO PAULO" "" \
    "BANCO EXEMPLO SA"
settle duplicata-filled
print_form duplicata two-sided
expect_text "$ART/run1-duplicata-front.pdf" "EMPRESA EXEMPLO LTDA" "05/03/2003" "F-77" "5.000,00" "D-77/1" \
    "05/04/2003" "100,00" "COMERCIO MODELO SA" "cinco mil reais"
! pdftotext "$ART/run1-duplicata-front.pdf" - | grep -q '7\.000,00' || fail "the bill's amount is not capped by the invoice's"
expect_text "$ART/run1-duplicata-back.pdf" "BANCO EXEMPLO SA"
! pdftotext "$ART/run1-duplicata-front.pdf" - | grep -q 'BANCO EXEMPLO SA' || fail "the back side's field is printed on the front"
save_form duplicata

settle before-exit
quit_program

# --- second run: open, print again ------------------------------------------
run=2
start_program

open_form recibo
print_form recibo
open_form duplicata
print_form duplicata two-sided
quit_program

for f in recibo-front duplicata-front duplicata-back; do
    words "$ART/run1-$f.pdf" >"$ART/run1-$f.words"
    words "$ART/run2-$f.pdf" >"$ART/run2-$f.words"
    [ -s "$ART/run1-$f.words" ] || fail "run1-$f.pdf holds no text"
    diff -u "$ART/run1-$f.words" "$ART/run2-$f.words" >"$ART/$f.diff" ||
        fail "the reopened form prints differently ($f):$(echo && head -n 20 "$ART/$f.diff")"
done
say "passed: both runs printed the same words at the same places; screenshots in $ART"
