// The controls in object streams: their registration (identifiers 20-29, the platform's range
// for controls).
#pragma once

namespace svc {
class StreamRegistry;
}

namespace ui {

// Registers the view types of the platform and InputLine, RadioButtons, CheckBoxes,
// ScrollBar, ListViewer, ListBox, History, Memo, MemoIndicator and ProgressBar, in the given
// registry (the program's global one by default). Harmless twice.
void RegisterControlTypes(svc::StreamRegistry* registry = nullptr);

}  // namespace ui
