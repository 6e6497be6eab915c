// The platform's view types in object streams: their identifiers and their registration.
//
// Identifiers 1-99 belong to the platform: 1-19 the view tree of this folder, 20-59 the controls
// (input lines, clusters, lists, scroll bars, memo), 60-99 what comes later. The desks use
// 5000 and up, the help window 10000 and up.
#pragma once

namespace svc {
class StreamRegistry;
}

namespace ui {

// Registers View, Frame, Group, Window, Dialog, Background, Desktop, Button, StaticText, Label
// and ArrowNavigator in the registry (the program's global one by default). Harmless twice.
void RegisterViewTypes(svc::StreamRegistry* registry = nullptr);

}  // namespace ui
