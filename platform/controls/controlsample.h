// A dialog with one control of every kind the object streams know, with a little content in
// each: what the tests of the control streams write and read back, and a seed of the fuzzing
// of object streams.
#pragma once

#include "platform/views/dialog.h"

namespace ui {

class InputLine;
class ListBox;
class Memo;

struct ControlSample {
    Dialog* dialog = nullptr;  // the caller's to insert or delete
    InputLine* line = nullptr;
    ListBox* list = nullptr;  // six items
    Memo* memo = nullptr;
};

// "Поток", 60 × 20: an input line with its label and history list, radio buttons, check boxes,
// a list box with its scroll bar, a memo with its scroll bar and indicator, a progress bar.
ControlSample MakeControlSample();

}  // namespace ui
