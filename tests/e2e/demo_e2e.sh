#!/bin/bash
# The platform demo on a real terminal (tmux): started at 80x25, the menu opened with F10 and
# closed with Esc, the screen re-laid when the window is resized, quit with Alt+X, and the shell
# as it was afterwards.
#   demo_e2e.sh PATH-TO-platform-demo
. "$(dirname "$0")/lib.sh"
demo=$1

e2e_start 80 25
e2e_run "echo MARKER-DEMO; stty -g > $E2E_DIR/before; $demo; stty -g > $E2E_DIR/after; cmp -s $E2E_DIR/before $E2E_DIR/after && echo TTY-SAME"
for _ in $(seq 100); do [ "$(e2e_flag alternate_on)" = 1 ] && break; sleep 0.05; done
e2e_expect_flag alternate_on 1
e2e_wait_gone "MARKER-DEMO"

settle() {  # until two captures a little apart agree
    local a b
    a=$(e2e_screen)
    for _ in $(seq 40); do
        sleep 0.05
        b=$(e2e_screen)
        [ "$a" = "$b" ] && break
        a=$b
    done
    printf '%s' "$a"
}

start=$(settle)
[ "$(printf '%s\n' "$start" | wc -l)" -eq 25 ] || e2e_fail "not 25 rows"
e2e_keys F10
opened=$(settle)
[ "$opened" != "$start" ] || e2e_fail "F10 changed nothing"
e2e_keys Escape
closed=$(settle)
[ "$closed" = "$start" ] || e2e_fail "Esc did not close the menu"

e2e_resize 100 30
relaid=$(settle)
[ "$(printf '%s\n' "$relaid" | sed -n 30p | tr -d ' ')" != "" ] || e2e_fail "the last row of 30 is empty after the resize"
e2e_resize 80 25
[ "$(settle)" = "$start" ] || e2e_fail "back at 80x25 the screen is not as at the start"

e2e_keys M-x
e2e_wait "TTY-SAME" 10
e2e_expect_shell_restored "MARKER-DEMO"
echo "PASS"
