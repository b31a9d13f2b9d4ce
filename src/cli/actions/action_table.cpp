/*
 * Builds the action-line table and finds verbs in it. actionTable returns a fresh vector of Action
 * entries on each call; each entry pairs a verb with its usage texts and a handler from the file
 * of its area. findAction scans such a vector, and the pointer it returns lives only as long as
 * that vector. Verbs match exactly, so "delete" and "delete-selection" are separate entries and
 * case matters.
 */
#include "cli/actions/action_table.h"

#include "cli/actions/cabling.h"
#include "cli/actions/desktops.h"
#include "cli/actions/devices.h"
#include "cli/actions/editing.h"
#include "cli/actions/files.h"
#include "cli/actions/network_views.h"
#include "cli/actions/settings.h"
#include "cli/actions/tabs.h"
#include "cli/actions/tasks.h"

namespace orv::cli {

std::vector<Action> actionTable() {
  // Each entry is verb, usage forms, handler; a verb with several forms, such as "tab" or "task",
  // lists each form and dispatches to one handler that tells them apart by its words.
  return {
      // Devices (devices.cpp).
      {"place", {"place ITEM [X Y]"}, runPlace},
      {"set", {"set LABEL FIELD=VALUE ..."}, runSet},
      {"save", {"save LABEL FIELD=VALUE ..."}, runSave},
      {"printer", {"printer LABEL refill|toner|clear"}, runPrinter},
      {"power", {"power LABEL on|off|restart"}, runPower},
      {"rename", {"rename LABEL NEW"}, runRename},
      {"delete", {"delete LABEL ... [restore]"}, runDelete},
      {"show", {"show LABEL"}, runShow},
      // Cabling (cabling.cpp).
      {"connect", {"connect LABEL:PORT LABEL:PORT [KIND]"}, runConnect},
      {"disconnect", {"disconnect LABEL:PORT"}, runDisconnect},
      // The network at work (network_views.cpp).
      {"state", {"state"}, runState},
      {"iptable", {"iptable"}, runIpTable},
      {"dhcp", {"dhcp"}, runDhcp},
      {"ping", {"ping LABEL TARGET"}, runPing},
      {"tracert", {"tracert LABEL TARGET"}, runTracert},
      {"browse", {"browse LABEL URL"}, runBrowse},
      {"prompt", {"prompt LABEL [LINE]"}, runPrompt},
      {"cli", {"cli LABEL [LINE]"}, runCli},
      // The devices' desktops (desktops.cpp).
      {"screen", {"screen LABEL"}, runScreen},
      {"signin", {"signin LABEL ACCOUNT [PASSWORD]"}, runSignIn},
      {"signout", {"signout LABEL"}, runSignOut},
      {"open", {"open LABEL APP"}, runOpen},
      {"explorer", {"explorer LABEL PATH"}, runExplorer},
      {"capture", {"capture LABEL", "capture LABEL pause|record|clear"}, runCapture},
      {"wait", {"wait SECONDS"}, runWait},
      // Tabs and workspaces (tabs.cpp).
      {"info", {"info"}, runInfo},
      {"tabs", {"tabs"}, runTabs},
      {"tab",
       {"tab new", "tab rename NAME", "tab duplicate [NAME]", "tab close [NAME]", "tab switch NAME"},
       runTab},
      {"workspace", {"workspace new|rename NAME|duplicate [NAME]|close [NAME]|switch NAME"}, runWorkspace},
      // Editing (editing.cpp).
      {"undo", {"undo"}, runUndo},
      {"redo", {"redo"}, runRedo},
      {"select", {"select [LABEL ...]"}, runSelect},
      {"copy", {"copy"}, runCopy},
      {"cut", {"cut [restore]"}, runCut},
      {"paste", {"paste [X Y]"}, runPaste},
      {"delete-selection", {"delete-selection [restore]"}, runDeleteSelection},
      {"move", {"move LABEL X Y"}, runMove},
      {"frame", {"frame X1 Y1 X2 Y2"}, runFrame},
      {"frame-around", {"frame-around LABEL ..."}, runFrameAround},
      {"text", {"text X Y [TEXT ...]"}, runText},
      {"style", {"style shape|text FIELD VALUE"}, runStyle},
      // The FILE menu (files.cpp).
      {"file", {"file save PATH", "file save-workspace PATH", "file open PATH [add|new]"}, runFile},
      {"export", {"export FILE"}, runExport},
      // A running task (tasks.cpp).
      {"task", {"task open FILE", "task grade", "task submit NAME CLASS PATH"}, runTask},
      // The user's settings (settings.cpp).
      {"setting", {"setting KEY=VALUE"}, runSetting},
  };
}

const Action* findAction(const std::vector<Action>& table, std::string_view verb) {
  // The first entry with the verb wins, so a repeated verb would hide its later entries.
  for (const auto& a : table)
    if (a.verb == verb) return &a;
  return nullptr;
}

}  // namespace orv::cli
