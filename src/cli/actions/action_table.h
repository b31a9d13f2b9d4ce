#pragma once
// The action lines of `orv run` in one table, built explicitly: each verb with its usage texts, as the
// README's list of action lines shows them, and its handler. A new line is a handler in the file of its
// area plus an entry in the table.
#include <string>
#include <string_view>
#include <vector>

#include "cli/actions/action_context.h"

namespace orv::cli {

/// Runs one line's words; false stops the run (the handler has said why through ActionContext::fail).
using ActionHandler = bool (*)(ActionContext&, const Words&);

struct Action {
  std::string verb;
  /// The line's forms, each as one entry of the README's list starts.
  std::vector<std::string> usage;
  ActionHandler run = nullptr;
};

/// Every action line, grouped by area as the handlers are.
std::vector<Action> actionTable();
/// The entry of a verb, or none.
const Action* findAction(const std::vector<Action>& table, std::string_view verb);

}  // namespace orv::cli
