#pragma once
// Action lines that show the network at work: port and cable states, the IP table, DHCP, ping and traceroute,
// the packet analyzer, and the simulated clock they follow.
#include "cli/actions/action_context.h"

namespace orv::cli {

bool runState(ActionContext& c, const Words& w);
bool runIpTable(ActionContext& c, const Words& w);
bool runDhcp(ActionContext& c, const Words& w);
bool runPing(ActionContext& c, const Words& w);
bool runTracert(ActionContext& c, const Words& w);
bool runBrowse(ActionContext& c, const Words& w);
bool runPrompt(ActionContext& c, const Words& w);
bool runCli(ActionContext& c, const Words& w);
bool runCapture(ActionContext& c, const Words& w);
bool runWait(ActionContext& c, const Words& w);

}  // namespace orv::cli
