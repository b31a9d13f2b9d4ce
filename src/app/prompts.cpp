/*
 * Builds a PromptHost for a device from the context's current network, settings, language and
 * clocks. It keeps one Prompt per device id, which prompt() creates on first use and gives a
 * freshly built host on each later call. All prompts share one history store that close and reset
 * leave in place. The host's callbacks capture the device id rather than the device, so they act
 * on whatever the id names when they run.
 */
#include "app/prompts.h"

namespace orv::app {

Prompts::Prompts(PartContext& ctx, Traffic& traffic, const Workspaces& workspaces,
                 std::function<bool(const std::string&, const model::Device&)> storeDisk)
    : m_ctx(ctx), m_traffic(traffic), m_workspaces(workspaces), m_storeDisk(std::move(storeDisk)) {}

orvos::PromptHost Prompts::hostFor(const model::Device& d) {
  orvos::PromptHost host;
  host.network = &m_ctx.network();
  host.internetSites = &m_ctx.settings().internetSites;
  host.deviceId = d.id;
  host.lang = m_ctx.language();
  // Without a signed-in account the prompt works as the device's local user.
  host.account = d.label + "\\" + m_ctx.text({"orv.userWord", {}, {}});
  using T = model::DeviceType;
  // Only PCs, laptops and servers get a file system context. Its default user is an administrator
  // unless a desktop sign-in supplies an account and its rights.
  if (d.type == T::PC || d.type == T::LAPTOP || d.type == T::SERVER) {
    orvos::FsContext fs;
    fs.device = d;
    fs.lang = m_ctx.language();
    fs.user = orvos::defaultUser(d, fs.lang);
    fs.admin = true;
    // Signed in on the desktop: the prompt works as that account, with its rights.
    if (const auto who = signedIn ? signedIn(d.id) : std::nullopt) {
      host.account = who->account;
      fs.user = orvos::userOfAccount(who->account, fs.lang);
      fs.admin = who->admin;
    }
    fs.nowMs = m_ctx.epochNowMs();
    fs.tzOffsetMinutes = m_ctx.utcOffsetMinutes();
    host.fs = fs;
  }
  const std::string id = d.id;
  if (exitPrompt) host.exit = [this, id] { exitPrompt(id); };
  host.store = [this, id](const model::Device& changed) {
    const EditGuard* guard = m_ctx.editGuard();
    // A task lock on the device's desktop refuses the store with a warning; otherwise the changed
    // device goes to the storeDisk callback.
    if (const Message locked = guard ? guard->lockRefusal(id, "desktop") : Message{}; !locked.empty()) {
      m_ctx.warn(locked);
      return false;
    }
    m_storeDisk(id, changed);
    return true;
  };
  host.startPing = [this, id](const std::string& target, bool trace) {
    return m_traffic.startPingRun(id, target, trace).id;
  };
  host.currentRun = [this, id]() -> std::optional<orvos::PromptRun> {
    const PingRun* run = m_traffic.pingRun();
    // Only the run started from this device is reported, with the lines due by the simulated
    // clock, translated.
    if (!run || run->sourceId != id) return std::nullopt;
    orvos::PromptRun r;
    r.id = run->id;
    r.done = run->doneAt(m_ctx.nowMs());
    for (const auto& line : run->logAt(m_ctx.nowMs()))
      r.lines.push_back(m_ctx.text(line));
    return r;
  };
  return host;
}

orvos::Prompt* Prompts::prompt(const std::string& deviceId) {
  const model::Device* d = m_workspaces.activeTab().doc.findDevice(deviceId);
  // A device not on the shown tab yields null, and any prompt already open for it stays as it was.
  if (!d) return nullptr;
  auto it = m_prompts.find(deviceId);
  if (it == m_prompts.end())
    it = m_prompts.emplace(deviceId, std::make_unique<orvos::Prompt>(hostFor(*d), m_histories)).first;
  else
    it->second->updateHost(hostFor(*d));
  return it->second.get();
}

void Prompts::close(const std::string& deviceId) {
  m_prompts.erase(deviceId);
}

}  // namespace orv::app
