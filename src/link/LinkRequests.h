#pragma once
// How the link's dialogs put off a request while another command holds the link: they hand the
// action code to the main window's deferred-request slot.
#include <functional>

namespace kel {

using DeferRequest = std::function<void(int code)>;

// Action codes the link's dialogs and commands store.
namespace link_action {
constexpr int CommSetupTest = 5;   // Test Connection of the comm port setup dialog
constexpr int TestConnection = 6;  // Communications > Test Connection, drive projects
}  // namespace link_action

}  // namespace kel
