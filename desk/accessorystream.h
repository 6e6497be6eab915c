// The desk accessories in object streams: the calendar (view 10020, window 10021) and the
// calculator (display 10040, window 10041), as a desk saves them with its desktop.
#pragma once

namespace svc {
class StreamRegistry;
}

namespace desk {

// Registers the platform's view types and the four types of the accessories in the registry
// (the program's global one by default). The desks call it at start; harmless twice.
void RegisterDeskUiTypes(svc::StreamRegistry* registry = nullptr);

}  // namespace desk
