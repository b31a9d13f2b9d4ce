#pragma once
// The record a hand-in writes (".orvresult"): who, which task, when, the score per rule and the network.
#include <string>

#include "base/value.h"
#include "i18n/catalog.h"
#include "model/document.h"
#include "tasks/session.h"

namespace orv::tasks {

/// The version of this program as files carry it ("v1.0.0").
std::string programVersionText();

/// The result record of a handed-in session; `network` is the task's tab as it is now.
Value resultRecord(const TaskSession& session, const model::Document& network, i18n::Lang lang);

/// A part of a file name: trimmed, with every run of \ / : * ? " < > | replaced by "-".
std::string fileNamePart(const std::string& text);
/// "{class} - {name} - {title}.orvresult", blank parts left out.
std::string resultFileName(const std::string& className, const std::string& name, const std::string& title);

}  // namespace orv::tasks
