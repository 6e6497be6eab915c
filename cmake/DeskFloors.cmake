# The floors of the tree, from the bottom: the one list of them. Each entry is a floor, the
# folders of one floor side by side (separated by spaces; neither includes from the other). A
# file includes only from its own folder and from the floors below its own; the payroll's
# folders (payroll/) and the payment orders' (payorders/) share nothing; the top floor, the
# programs and checks over the whole tree, may include from every floor. Each folder is a library
# (or the programs) of its own, configured in this order.
#
# The build writes the list to floors.txt in its folder, one floor a line, for the test of the
# floors (tests/floors_test.sh), which checks every include against it; docs/architecture.md
# quotes it, top floor first, and a test keeps the quote true.
set(DESK_FLOORS
    "core"
    "print"
    "render"
    "payroll/data payorders/data"
    "platform/terminal platform/services"
    "platform/views"
    "platform/controls"
    "desk"
    "payroll/tables"
    "payroll/shell payorders/desk"
    "help docs/man tools tests/e2e tests/install fuzz"
)

set(desk_floors_text "")
foreach(floor IN LISTS DESK_FLOORS)
    string(APPEND desk_floors_text "${floor}\n")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/floors.txt CONTENT "${desk_floors_text}")
