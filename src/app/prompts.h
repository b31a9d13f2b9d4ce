#pragma once
// The command prompts of the devices in the shown tab: each prompt sees the device as it is now, stores
// what its file commands change as one document change each, and starts its pings as the ping tool does.
// The history of commands per device and account lasts for the program run.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/part_context.h"
#include "app/traffic.h"
#include "app/workspaces.h"
#include "orvos/desktop.h"
#include "orvos/prompt.h"

namespace orv::app {

class DeviceEdits;

class Prompts {
 public:
  Prompts(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces,
          std::function<bool(const std::string&, const model::Device&)> storeDisk);

  /// The device's prompt (opened on first use), brought up to date with the device and the network.
  orvos::Prompt* prompt(const std::string& deviceId);
  /// Who is signed in on a device's desktop: the prompt works as that account.
  std::function<std::optional<orvos::SignIn>(const std::string& deviceId)> signedIn;
  /// What `exit` does on the device's desktop (closes the window, or signs out of the server console).
  std::function<void(const std::string& deviceId)> exitPrompt;
  /// The prompt's window closed: its screen and folder are gone, its history stays.
  void close(const std::string& deviceId);
  /// Another tab is shown: every prompt closes.
  void reset() { m_prompts.clear(); }
  const orvos::PromptHistories& histories() const { return m_histories; }

 private:
  orvos::PromptHost hostFor(const model::Device& d);

  PartContext& m_ctx;
  Traffic& m_traffic;
  const Workspaces& m_workspaces;
  std::function<bool(const std::string&, const model::Device&)> m_storeDisk;
  orvos::PromptHistories m_histories;
  std::map<std::string, std::unique_ptr<orvos::Prompt>> m_prompts;
};

}  // namespace orv::app
