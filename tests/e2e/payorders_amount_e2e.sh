#!/bin/bash
# One figure on a real terminal (tmux): in a new list an order typed with "0,125" is refused with
# the field named, "0,12" is accepted; marked and saved, then unmarked, the quit asks. The form
# printed to a file on today's form (the list has today's requisites), with the 16-digit account,
# and the bank's file that paytool writes from the list carry the same amount, in figures and in
# words; the 1993 form, which has no box for that account, refuses the order.
#   payorders_amount_e2e.sh PATH-TO-payorders   (PAYTOOL names paytool)
. "$(dirname "$0")/lib.sh"
desk=$1
if [ -z "${PAYTOOL:-}" ] || [ ! -x "$PAYTOOL" ]; then echo "skipped: paytool is not built"; exit 77; fi
command -v iconv >/dev/null || { echo "skipped: no iconv"; exit 77; }

work="$E2E_DIR/work"
mkdir -p "$work"

e2e_start 80 25
e2e_run "cd $work && echo MARKER && PRINTER=$work/out.prn $desk NEW.PLA; echo DESK-EXIT=\$?"
e2e_wait "Создать новый ?" 10
e2e_keys Enter                         # "&Да"
e2e_wait "NEW.PLA"
e2e_keys M-y                           # "&Новое"
e2e_wait "Новая N° 1"
e2e_type "0,125"
e2e_keys Enter                         # "&Готово": refused
e2e_wait "не больше двух знаков"
e2e_keys Enter
e2e_wait_gone "не больше двух знаков"
e2e_wait "Новая N° 1"
e2e_keys BSpace
e2e_wait "12 тыйына"
e2e_keys M-h                           # "&Реквизиты...": what the bank wants
e2e_wait "Корсчет"
e2e_type "1270010127004518"
e2e_keys Tab
e2e_type "127001"
e2e_keys Tab
e2e_type "01503199820418"
e2e_keys Tab Tab                       # the correspondent account left empty
e2e_type "4400010440100311"
e2e_keys Tab
e2e_type "440001"
e2e_keys Tab
e2e_type "01503199810514"
e2e_keys Enter                         # "&Назад"
e2e_wait_gone "Корсчет"
e2e_wait "Новая N° 1"
e2e_keys Enter
e2e_wait_gone "Новая N° 1"
e2e_wait "*══ 1 / 1 "
e2e_keys Space                         # marked
e2e_wait "√1: 0,12"
e2e_keys F2
e2e_wait "════ 1 / 1 "
e2e_keys Space                         # unmarked: a change of the list
e2e_wait "*══ 1 / 1 "
e2e_keys M-x
e2e_wait "Сохранить изменения ?"
e2e_keys Escape                        # stays
e2e_wait_gone "Сохранить изменения ?"
e2e_keys Space                         # marked again, as saved
e2e_keys M-g                           # "&Печать"
e2e_wait "[X] Бланк нынешний"
e2e_keys Tab Tab Tab Space             # the 1993 form: no box for 16 digits
e2e_wait "[ ] Бланк нынешний"
e2e_keys Enter                         # "&Начать"
e2e_wait "вмещает бланк 1993 года"
e2e_keys Enter
e2e_wait_gone "вмещает бланк 1993 года"
e2e_keys M-g                           # today's form again, as the list's own
e2e_wait "[X] Бланк нынешний"
e2e_keys Enter                         # "&Начать"
e2e_wait_gone "Печать платежных поручений"
e2e_wait_gone "Принтер:" 20
e2e_keys M-x
e2e_wait "Сохранить изменения ?"
e2e_keys Right Enter                   # "&Нет"
e2e_wait "DESK-EXIT=0" 10
e2e_expect_shell_restored "MARKER"

[ -f "$work/out.prn" ] || e2e_fail "nothing printed"
form=$(iconv -f CP866 -t UTF-8 "$work/out.prn") || e2e_fail "the form is not cp866"
printf '%s\n' "$form" | grep -q "1270010127004518" || e2e_fail "the form lacks the payer's 16-digit account"
[ "$(printf '%s\n' "$form" | grep -c "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ")" = 1 ] || e2e_fail "not one form printed"
"$PAYTOOL" exchange "$work/NEW.PLA" --marked --encoding dos -o "$work/BANK.TXT" || e2e_fail "paytool exchange failed"
bank=$(iconv -f CP866 -t UTF-8 "$work/BANK.TXT" | tr -d '\r')
printf '%s\n' "$bank" | grep -qx "ПлательщикСчет=1270010127004518" || e2e_fail "the bank's file lacks the payer's 16-digit account"
printf '%s\n' "$bank" | grep -qx "ПолучательИНН=01503199810514" || e2e_fail "the bank's file lacks the recipient's ИНН"
printf '%s\n' "$bank" | grep -qx "Сумма=0.12" || e2e_fail "the bank's file does not say 0.12: $(printf '%s\n' "$bank" | grep Сумма)"
printf '%s\n' "$form" | grep -q "  0,12" || e2e_fail "the form's box does not say 0,12"
printf '%s\n' "$form" | grep -q "12 тыйына" || e2e_fail "the words on the form are not 12 тыйына"
printf '%s\n' "$form" | grep -q "13 тыйын" && e2e_fail "the form spells 13 тыйын"
echo "PASS"
