# The tmux harness of the end-to-end tests, sourced by the test scripts.
#
# Each test runs its own tmux server (a socket of its own, a configuration of its own, a clean
# environment) with one detached session of a given size running sh. Keys go in with
# send-keys; the screen comes back with capture-pane. Waiting is bounded polling, never a
# fixed sleep.
#
#   e2e_start WIDTH HEIGHT        the session, TERM inside it tmux-256color
#   e2e_run "command line"        typed into the shell, then Enter
#   e2e_keys KEY...               tmux key names (F10, M-x, C-Up, Escape …)
#   e2e_type "UTF-8 text"         typed literally
#   e2e_wait TEXT [SECONDS]       until the screen shows TEXT (with E2E_LATIN_GLYPHS=1, for a
#                                 desk started with --latin-glyphs, the Cyrillic look-alikes
#                                 compared as the Latin letters it shows them as)
#   e2e_wait_gone TEXT [SECONDS]
#   e2e_wait_row ROW TEXT [SECONDS] until row ROW (from 1) shows TEXT
#   e2e_flag NAME                 a pane format, e.g. alternate_on, cursor_flag, mouse_any_flag
#   e2e_resize WIDTH HEIGHT
#   e2e_screen                    the screen as text
#   e2e_fail MESSAGE              prints the screen and fails
#   e2e_payroll_item LETTER TEXT  the payroll desk's menu "База", then its item with the hot
#                                 LETTER, until the screen shows TEXT
#   e2e_payroll_summary LETTER TEXT  the same for a summary of "База" → "Сводки"
#   e2e_payroll_demo PROGRAM      on an 80 × 25 session, the payroll desk PROGRAM started in
#                                 $work on DEMO.MIB, past its about box, the database open
#   e2e_demo_data PROGRAM         a fresh copy of the demo files in $work (DEMO.MIB is $db),
#                                 made by the demo-data of PROGRAM's build tree; skips (77)
#                                 when that is not built
set -eu

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
E2E_SOCKET="e2e-$$"
E2E_TARGET="e2e:0.0"
export LC_ALL=C.UTF-8

printf '%s\n' 'set -g default-terminal tmux-256color' 'set -s escape-time 0' \
    'set -g status off' >"$E2E_DIR/tmux.conf"

e2e_tmux() {
    env -i HOME="$E2E_DIR" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM=xterm-256color \
        tmux -L "$E2E_SOCKET" -f "$E2E_DIR/tmux.conf" "$@"
}

e2e_cleanup() {
    local status=$?
    e2e_tmux kill-server >/dev/null 2>&1 || true
    # The pane's shell may still be going away.
    for _ in 1 2 3 4 5; do rm -rf "$E2E_DIR" 2>/dev/null && break; sleep 0.1; done
    exit "$status"
}
trap e2e_cleanup EXIT

# The pane's environment is the clean one of the server, with TMUX and TERM as tmux sets them.
e2e_start() {
    e2e_tmux new-session -d -s e2e -x "$1" -y "$2" "env PS1='$ ' HISTFILE=/dev/null sh"
    e2e_wait '$' 5
}

e2e_run() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; e2e_tmux send-keys -t "$E2E_TARGET" Enter; }
e2e_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; }
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_TARGET"; }
e2e_flag() { e2e_tmux display-message -p -t "$E2E_TARGET" "#{$1}"; }
e2e_resize() { e2e_tmux resize-window -t e2e -x "$1" -y "$2"; }

# What the screen shows for a text: every letter as itself, or with E2E_LATIN_GLYPHS=1 the
# Cyrillic letters that look like Latin ones as the Latin ones.
e2e_shown() {
    if [ "${E2E_LATIN_GLYPHS:-0}" = 1 ]; then
        printf '%s' "$1" | sed 'y/КЕНХВАРОСМТехарос/KEHXBAPOCMTexapoc/'
    else
        printf '%s' "$1"
    fi
}

e2e_wait() {
    local want tries
    want=$(e2e_shown "$1")
    tries=$(( ${2:-5} * 20 ))
    while [ "$tries" -gt 0 ]; do
        if e2e_screen | grep -qF -- "$want"; then return 0; fi
        sleep 0.05
        tries=$((tries - 1))
    done
    e2e_fail "timed out waiting for: $1"
}

e2e_wait_gone() {
    local want tries
    want=$(e2e_shown "$1")
    tries=$(( ${2:-5} * 20 ))
    while [ "$tries" -gt 0 ]; do
        if ! e2e_screen | grep -qF -- "$want"; then return 0; fi
        sleep 0.05
        tries=$((tries - 1))
    done
    e2e_fail "still on the screen: $1"
}

e2e_wait_row() {
    local want tries
    want=$(e2e_shown "$2")
    tries=$(( ${3:-5} * 20 ))
    while [ "$tries" -gt 0 ]; do
        if e2e_screen | sed -n "${1}p" | grep -qF -- "$want"; then return 0; fi
        sleep 0.05
        tries=$((tries - 1))
    done
    e2e_fail "timed out waiting for row $1 to show: $2"
}

e2e_expect_flag() {
    local got
    got=$(e2e_flag "$1")
    [ "$got" = "$2" ] || e2e_fail "#{$1} is $got, expected $2"
}

e2e_fail() {
    echo "FAIL: $1" >&2
    echo "---- screen ----" >&2
    e2e_screen >&2 || true
    echo "----------------" >&2
    exit 1
}

# The shell as it was: the marker and the check of the tty modes visible, the program's
# screen gone, the pane's modes back to a shell's.
e2e_expect_shell_restored() {
    e2e_wait "$1"
    e2e_expect_flag alternate_on 0
    e2e_expect_flag cursor_flag 1
    e2e_expect_flag mouse_any_flag 0
    e2e_expect_flag mouse_sgr_flag 0
    e2e_expect_flag wrap_flag 1
}

e2e_demo_data() {
    local build gen
    build=$(cd "$(dirname "$1")/../.." && pwd)
    gen=$build/tools/demo-data/demo-data
    if [ ! -x "$gen" ]; then
        echo "skipped: demo-data is not built"
        exit 77
    fi
    work=$E2E_DIR/demo
    mkdir -p "$work"
    "$gen" "$work" >/dev/null || e2e_fail "demo-data failed"
    db=$work/DEMO.MIB
}

e2e_payroll_item() {
    e2e_keys F10
    e2e_type "б"
    e2e_wait "Результаты"
    e2e_type "$1"
    e2e_wait "$2"
}

e2e_payroll_demo() {
    e2e_start 80 25
    e2e_run "cd $work; $1 DEMO.MIB; echo EXIT=\$?"
    e2e_wait "Вы прочли ?" 10
    e2e_keys Enter
    e2e_wait "База: $db"
}

e2e_payroll_summary() {
    e2e_payroll_item "с" "Фонд зарплаты"
    e2e_type "$1"
    e2e_wait "$2"
}
