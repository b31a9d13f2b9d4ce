/*
 * Shared state and lookups for action lines. ActionContext holds the application, the output and
 * error streams, and the current line, which startLine must set before a handler runs so that fail
 * can quote it with its number. Lookups that miss call fail themselves, so a handler only returns
 * false or null. Free helpers name frames and text boxes, cut the verb and label off a typed line,
 * and read whole files.
 */
#include "cli/actions/action_context.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/text.h"
#include "model/json.h"
#include "model/ports.h"

namespace orv::cli {

std::string typedRest(std::string rest) {
  // Each pass skips leading blanks and then one word plus the single blank after it: "explorer PC1
  // C:\My Docs" leaves "C:\My Docs", while further blanks after the label are kept.
  for (int word = 0; word < 2; ++word) {
    std::size_t i = rest.find_first_not_of(" \t");
    // When only blanks remain, the search starts at the end, finds nothing, and rest becomes
    // empty.
    i = rest.find_first_of(" \t", i == std::string::npos ? rest.size() : i);
    rest = i == std::string::npos ? std::string() : rest.substr(i + 1);
  }
  return rest;
}

const std::string& annotationName(const model::Annotation& a) {
  // Frames (kind "shape") go by their label, all other annotations by their text.
  return a.kind == "shape" ? a.label : a.text;
}

const model::Annotation* findAnnotation(const model::Document& doc, std::string_view name) {
  const std::string want = toLower(trim(name));
  for (const auto& a : doc.annotations)
    if (toLower(trim(annotationName(a))) == want) return &a;
  return nullptr;
}

ActionContext::ActionContext(app::Application& app, std::ostream& out, std::ostream& err)
    : m_app(app), m_out(out), m_err(err) {}

void ActionContext::startLine(std::string line) {
  ++m_lineNo;
  m_line = std::move(line);
}

bool ActionContext::fail(const std::string& what) {
  // The number is 0 if no line has been started.
  m_err << "orv: line " << m_lineNo << ": " << what << ": " << m_line << "\n";
  return false;
}

const model::Device* ActionContext::device(const std::string& label) {
  const model::Device* d = m_app.document().findByLabel(label);
  if (!d) fail("no device labelled '" + label + "'");
  return d;
}

bool ActionContext::portRef(const std::string& text, model::PortRef& out) {
  // rfind splits at the last colon, so "a:b:2" means label "a:b" and port "2".
  auto colon = text.rfind(':');
  if (colon == std::string::npos) return fail("expected LABEL:PORT, got '" + text + "'");
  const model::Device* d = device(text.substr(0, colon));
  if (!d) return false;
  int port = model::findPort(*d, text.substr(colon + 1));
  if (port < 0) return fail("no port '" + text.substr(colon + 1) + "' on " + d->label);
  out = {d->id, port, {}};
  return true;
}

bool ActionContext::number(const std::string& text, double& out) {
  // Whatever parseJson reads as a number value is accepted; other JSON values and unparsable text
  // fail the line.
  auto v = model::parseJson(text);
  if (!v || !v->isNumber()) return fail("expected a number, got '" + text + "'");
  out = v->asDouble();
  return true;
}

bool ActionContext::item(const std::string& label, app::Selection& into) {
  const model::Document& doc = m_app.document();
  // Lookup order: device label, then frame or text box name, then a cable at LABEL:PORT; a device
  // shadows an annotation with the same name.
  if (const model::Device* d = doc.findByLabel(label)) {
    into.devices.push_back(d->id);
    return true;
  }
  if (const model::Annotation* a = findAnnotation(doc, label)) {
    into.annotations.push_back(a->id);
    return true;
  }
  auto colon = label.rfind(':');
  // Taken only when the text before the colon is a device; otherwise the general message below is
  // given. portRef then reports a bad port itself.
  if (colon != std::string::npos && doc.findByLabel(label.substr(0, colon))) {
    model::PortRef p;
    if (!portRef(label, p)) return false;
    const model::Cable* c = doc.cableAt(p.deviceId, p.portIndex);
    if (!c) return fail("no cable at " + label);
    into.cables.push_back(c->id);
    return true;
  }
  return fail("no device, frame or text box labelled '" + label + "'");
}

const model::Tab* ActionContext::tabNamed(const std::string& name) {
  const std::string want = toLower(trim(name));
  auto in = [&](const app::WorkspaceState& ws) -> const model::Tab* {
    for (const auto& t : ws.tabs)
      if (toLower(trim(t.name)) == want) return &t;
    return nullptr;
  };
  // The active workspace is searched first, then every workspace in order, the active one again
  // included.
  if (const model::Tab* t = in(m_app.activeWorkspace())) return t;
  for (const auto& ws : m_app.workspaces())
    if (const model::Tab* t = in(ws)) return t;
  fail("no tab named '" + name + "'");
  return nullptr;
}

const app::WorkspaceState* ActionContext::workspaceNamed(const std::string& name) {
  const std::string want = toLower(trim(name));
  for (const auto& ws : m_app.workspaces())
    if (toLower(trim(ws.workspace.name)) == want) return &ws;
  fail("no workspace named '" + name + "'");
  return nullptr;
}

void ActionContext::printAnnotation(const std::string& id) {
  // Every annotation with the id is printed; an unknown id prints nothing.
  for (const auto& a : m_app.document().annotations)
    if (a.id == id) m_out << annotationName(a) << " " << id << "\n";
}

std::optional<std::string> readTextFile(const std::string& path) {
  std::error_code ec;
  // Folders are refused before opening, since opening one as a stream need not fail; ec keeps a
  // failing check from throwing and leaves the decision to the open.
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  if (f.bad()) return std::nullopt;
  return text;
}

}  // namespace orv::cli
