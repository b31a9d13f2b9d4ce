/*
 * Checks the reading and writing of documents as JSON. It covers the JSON parser's limits, a
 * byte-exact round trip of a reference tab document read from ORV_TEST_DATA, workspace documents
 * with several tabs, and the acceptance rules of readDocument. It also covers the compact unsaved
 * snapshot used to spot changes, copy-on-write sharing of records between document copies, the
 * JSON export, and clamping of counts read from files. Most tests start from referenceDocument,
 * which reads the reference file anew on each call and expects a network document. readDocument
 * returns a ReadResult whose kind says network, workspace or refused, with an error key when
 * refused.
 */
#include "model/serialize.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "model/json.h"
#include "model/operations.h"

namespace orv::model {
namespace {

// Reads in binary so line endings stay byte for byte. A file that cannot be opened gives an empty
// string, which referenceText reports as a failure.
std::string readDataFile(const std::string& name) {
  std::ifstream in(std::string(ORV_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The reference document ends with a newline; the writer leaves it off.
std::string referenceText() {
  std::string text = readDataFile("tab_document.json");
  EXPECT_FALSE(text.empty());
  // Dropping exactly one trailing newline makes the text equal to what writeTabDocument produces.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// On a refused read the error key is printed. The network held by the result is returned either
// way.
Document referenceDocument() {
  ReadResult r = readDocument(referenceText());
  EXPECT_EQ(r.kind, ReadResult::Kind::Network) << r.error.key;
  return r.network;
}

// Text that does not parse is recorded as a failure, and a default Value is returned so the test
// can go on.
Value parsed(std::string_view text) {
  auto v = parseJson(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(Value());
}

TEST(Json, ReadsTextAsTheWriterWroteItAndRefusesTheRest) {
  // A key given twice keeps its first place and its last value.
  auto v = parseJson(R"({"a":1,"b":[true,null,"x",2.5],"a":{"c":-3}})");
  ASSERT_TRUE(v);
  // A second argument of -1 gives compact output with no spaces or newlines, as the expected text
  // shows.
  EXPECT_EQ(writeJson(*v, -1), R"({"a":{"c":-3},"b":[true,null,"x",2.5]})");
  // A whole number beyond the signed range is read as a double.
  v = parseJson("18446744073709551615");
  ASSERT_TRUE(v && v->kind() == Value::Kind::Double);
  EXPECT_DOUBLE_EQ(v->asDouble(), 18446744073709551615.0);
  // Nesting: 256 levels inside the outer value are read, one more is refused, at any depth of the text.
  auto nested = [](int depth, const char* inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  // The inner number counts as a level. 256 brackets around 1, and 257 empty brackets, each give
  // 256 levels inside the outermost array. 257 brackets around 1 give one level too many.
  EXPECT_TRUE(parseJson(nested(256, "1")));
  EXPECT_TRUE(parseJson(nested(257, "")));
  EXPECT_FALSE(parseJson(nested(257, "1")));
  EXPECT_FALSE(parseJson(nested(300, "")));
  // Refused texts: empty input, an unclosed object, a trailing comma, text after the value, single
  // quotes, a cut-off literal and a missing comma between elements.
  for (const char* bad : {"", "{", "[1,]", "{\"a\":1} x", "{'a':1}", "nul", "[1 2]"})
    EXPECT_FALSE(parseJson(bad)) << bad;
}

TEST(TabDocument, ReferenceFileWritesBackByteForByte) {
  const std::string text = referenceText();
  const Document doc = referenceDocument();
  // Compared with the reference text minus its final newline.
  EXPECT_EQ(writeTabDocument(doc), text);
  // Reading what was written gives the same records again.
  EXPECT_EQ(readDocument(writeTabDocument(doc)).network, doc);
}

TEST(TabDocument, ReferenceFileFieldsLandInTheirRecords) {
  const Document doc = referenceDocument();
  // The indices used below depend on the order of devices and cables in the reference file.
  ASSERT_EQ(doc.devices.size(), 7u);
  ASSERT_EQ(doc.cables.size(), 3u);
  ASSERT_EQ(doc.annotations.size(), 2u);

  const Device& pc = doc.devices[0];
  EXPECT_EQ(pc.powerState, "booting");
  EXPECT_EQ(pc.y, 200.5);
  EXPECT_EQ(pc.config.ipAddress, "192.168.1.10");
  // Keys that have no record field are kept in extra maps at each level. This applies to config,
  // device, tab port, cable end, cable and annotation, and is what lets writing reproduce them.
  EXPECT_TRUE(pc.config.extra.contains("proxy"));
  EXPECT_TRUE(pc.extra.contains("wallpaper"));
  EXPECT_TRUE(pc.extra.contains("lastSeen"));

  const Device& sw = doc.devices[1];
  EXPECT_EQ(sw.portCount, 8);
  EXPECT_EQ(sw.sfpPortCount, 2);
  EXPECT_EQ(sw.switchLayer, "L3");
  EXPECT_EQ(sw.stpPriority, 4096);
  // Every key of this switch has a field, so nothing lands in extra.
  EXPECT_TRUE(sw.extra.empty());

  const Value& ifaces = *doc.devices[2].enterpriseRouter->get("interfaces");
  EXPECT_EQ(ifaces.get("GigabitEthernet0/0")->stringOr("duplex"), "full");

  EXPECT_EQ(doc.devices[4].wcdConnectors, (std::vector<std::string>{"CAT_RJ45", "FIBER_SFP"}));
  ASSERT_TRUE(doc.devices[5].tabPort);
  EXPECT_EQ(doc.devices[5].tabPort->links, std::vector<std::string>{"tab2"});
  EXPECT_TRUE(doc.devices[5].tabPort->extra.contains("colour"));

  const Cable& fibre = doc.cables[1];
  EXPECT_EQ(fibre.kind, "fiber");
  EXPECT_EQ(fibre.from.portIndex, 8);
  EXPECT_TRUE(fibre.from.extra.contains("side"));
  EXPECT_TRUE(fibre.extra.contains("colour"));
  ASSERT_TRUE(fibre.waypoints);
  EXPECT_EQ(fibre.waypoints->at(1), (Point{450.5, 120}));
  // A cable with no kind in the file keeps kind unset instead of taking a default.
  EXPECT_FALSE(doc.cables[2].kind.has_value());

  EXPECT_EQ(doc.annotations[0].label, "LAN");
  EXPECT_TRUE(doc.annotations[0].extra.contains("locked"));
  EXPECT_EQ(doc.annotations[1].text, "Opdracht 1\nVerbind de PC");
  ASSERT_TRUE(doc.restrictions);
  ASSERT_TRUE(doc.taskDraft);
}

TEST(WorkspaceDocument, RoundTripKeepsTabsInOrder) {
  const Document ref = referenceDocument();
  const Document empty;
  // Tabs refer to their documents by pointer, so ref and empty must stay alive until writing
  // returns. The second tab's document has no restrictions and no task draft.
  const std::string text = writeWorkspaceDocument({{"tab1", "Netwerk 1", &ref}, {"tab7", "Leeg", &empty}});

  ReadResult r = readDocument(text);
  ASSERT_EQ(r.kind, ReadResult::Kind::Workspace) << r.error.key;
  ASSERT_EQ(r.tabs.size(), 2u);
  EXPECT_EQ(r.tabs[0].id, "tab1");
  EXPECT_EQ(r.tabs[0].name, "Netwerk 1");
  EXPECT_EQ(r.tabs[0].doc, ref);
  EXPECT_EQ(r.tabs[1].id, "tab7");
  EXPECT_EQ(r.tabs[1].name, "Leeg");
  EXPECT_EQ(r.tabs[1].doc, empty);
  // Writing the tabs read back reproduces the text exactly, so a workspace survives reading and
  // writing without loss.
  EXPECT_EQ(writeWorkspaceDocument({{"tab1", "Netwerk 1", &r.tabs[0].doc}, {"tab7", "Leeg", &r.tabs[1].doc}}),
            text);

  // Task fields appear only on the tab that has them.
  const Value root = parsed(text);
  const Array& tabs = root.get("tabs")->asArray();
  EXPECT_TRUE(tabs[0].get("restrictions") && tabs[0].get("taskDraft"));
  EXPECT_FALSE(tabs[1].get("restrictions") || tabs[1].get("taskDraft"));
  // The workspace text carries version 1 at its root.
  EXPECT_EQ(*root.get("version"), Value(1));
}

TEST(WorkspaceDocument, TabWithoutIdIsAccepted) {
  // A tab with no id is read with id unset rather than being refused. A tab name that is not text
  // is refused, as the acceptance table below shows.
  ReadResult r = readDocument(R"({"tabs":[{"name":"A","devices":[],"cables":[]}]})");
  ASSERT_EQ(r.kind, ReadResult::Kind::Workspace);
  EXPECT_FALSE(r.tabs[0].id.has_value());
}

// A minimal accepted network with one device and one cable; each case breaks one rule.
constexpr const char* kDevice = R"({"id":"d1","type":"PC","label":"PC-1","x":0,"y":0,"config":{}})";

// Text that fails to parse gives the key app.konHetBestandNiet. Text that parses but breaks a rule
// of shape or kind gives app.konHetBestandNiet2. Neither key carries parameters. Such rules
// include a missing list, a field of the wrong kind, an unknown device type or an empty tabs list.
// One bad device or cable refuses the whole document.
TEST(ReadDocument, AcceptanceRules) {
  const std::string dev = kDevice;
  const std::string cable =
      R"({"id":"d3","from":{"deviceId":"d1","portIndex":0},"to":{"deviceId":"d2","portIndex":0}})";
  struct Case {
    const char* what;
    std::string text;
    const char* key;  // empty: accepted
  };
  const Case cases[] = {
      {"minimal network", R"({"devices":[)" + dev + R"(],"cables":[)" + cable + "]}", ""},
      {"network without annotations or version", R"({"devices":[],"cables":[]})", ""},
      {"workspace",
       R"({"version":1,"tabs":[{"id":"tab1","name":"A","devices":[)" + dev + R"(],"cables":[]}]})", ""},
      {"not JSON", R"({"devices":[)", "app.konHetBestandNiet"},
      {"empty text", "", "app.konHetBestandNiet"},
      {"not an object", "[1,2]", "app.konHetBestandNiet2"},
      {"no cables list", R"({"devices":[]})", "app.konHetBestandNiet2"},
      {"devices not a list", R"({"devices":{},"cables":[]})", "app.konHetBestandNiet2"},
      {"device x missing",
       R"({"devices":[{"id":"d1","type":"PC","label":"PC-1","y":0,"config":{}}],"cables":[]})",
       "app.konHetBestandNiet2"},
      {"device x as text",
       R"({"devices":[{"id":"d1","type":"PC","label":"PC-1","x":"0","y":0,"config":{}}],"cables":[]})",
       "app.konHetBestandNiet2"},
      {"device with unknown type",
       R"({"devices":[{"id":"d1","type":"MODEM","label":"M","x":0,"y":0,"config":{}}],"cables":[]})",
       "app.konHetBestandNiet2"},
      {"device label not text",
       R"({"devices":[{"id":"d1","type":"PC","label":7,"x":0,"y":0,"config":{}}],"cables":[]})",
       "app.konHetBestandNiet2"},
      {"config not an object",
       R"({"devices":[{"id":"d1","type":"PC","label":"PC-1","x":0,"y":0,"config":[]}],"cables":[]})",
       "app.konHetBestandNiet2"},
      {"cable without to", R"({"devices":[],"cables":[{"id":"d3","from":{"deviceId":"d1","portIndex":0}}]})",
       "app.konHetBestandNiet2"},
      {"cable not an object", R"({"devices":[],"cables":["d3"]})", "app.konHetBestandNiet2"},
      {"workspace with empty tabs", R"({"version":1,"tabs":[]})", "app.konHetBestandNiet2"},
      {"tab without text name", R"({"tabs":[{"name":5,"devices":[],"cables":[]}]})",
       "app.konHetBestandNiet2"},
      {"tab with a bad device", R"({"tabs":[{"name":"A","devices":[{"id":"d1"}],"cables":[]}]})",
       "app.konHetBestandNiet2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadResult r = readDocument(c.text);
    // key is a C string, so an empty key is detected by its first character.
    if (*c.key == '\0') {
      EXPECT_NE(r.kind, ReadResult::Kind::Refused);
      EXPECT_TRUE(r.error.empty());
    } else {
      EXPECT_EQ(r.kind, ReadResult::Kind::Refused);
      EXPECT_EQ(r.error.key, c.key);
      EXPECT_TRUE(r.error.params.empty());
    }
  }
}

// JSON text cannot hold infinity, so it is set on a parsed Value instead. Both deviceFromValue and
// readDocumentValue refuse it without any text parsing.
TEST(ReadDocument, NonFinitePositionIsRefused) {
  Value device = parsed(kDevice);
  device.asObject().set("y", std::numeric_limits<double>::infinity());
  Object root{{"devices", Array{device}}, {"cables", Array{}}};
  EXPECT_FALSE(deviceFromValue(device).has_value());
  EXPECT_EQ(readDocumentValue(root).error.key, "app.konHetBestandNiet2");
}

// Bad annotations are dropped without refusing the document. Dropped are the arrow kind, a width
// given as text, a numeric id and a bare string. The two shapes and the one text annotation left
// keep their input order.
TEST(ReadDocument, AnnotationsAreFilteredAndCompleted) {
  const char* text = R"({"devices":[],"cables":[],"annotations":[
    {"id":"d1","kind":"shape","x":0,"y":0,"width":10,"height":10},
    {"id":"d2","kind":"arrow","x":0,"y":0,"width":10,"height":10},
    {"id":"d3","kind":"text","x":0,"y":0,"width":"10","height":10,"text":"gone"},
    {"id":4,"kind":"text","x":0,"y":0,"width":10,"height":10},
    {"id":"d5","kind":"text","x":5,"y":6,"width":10,"height":10,"style":{"fontSize":30}},
    {"id":"d6","kind":"shape","x":0,"y":0,"width":10,"height":10,"label":"Zone","style":{"fillColor":"#000000"}},
    "d7"
  ]})";
  ReadResult r = readDocument(text);
  ASSERT_EQ(r.kind, ReadResult::Kind::Network);
  ASSERT_EQ(r.network.annotations.size(), 3u);
  const Annotation& bareShape = r.network.annotations[0];
  EXPECT_EQ(bareShape.id, "d1");
  EXPECT_EQ(bareShape.label, "");
  // A missing label becomes empty, and a missing style becomes the full default style for the
  // annotation's kind.
  EXPECT_EQ(bareShape.style, defaultShapeStyle());

  const Annotation& text5 = r.network.annotations[1];
  EXPECT_EQ(text5.id, "d5");
  EXPECT_EQ(text5.text, "");
  Object expectedText = defaultTextStyle();
  expectedText.set("fontSize", 30);
  // A given style is merged over the default style, so only fontSize differs from defaultTextStyle
  // here.
  EXPECT_EQ(text5.style, expectedText);

  const Annotation& zone = r.network.annotations[2];
  EXPECT_EQ(zone.label, "Zone");
  EXPECT_EQ(*zone.style.find("fillColor"), Value("#000000"));
  EXPECT_EQ(*zone.style.find("strokeWidth"), *defaultShapeStyle().find("strokeWidth"));
}

// The snapshot is single-line JSON without a version. It writes a booting device as on, and keeps
// annotations, restrictions and the task draft as held. The snapshot works on its own output, not
// on doc.
TEST(UnsavedSnapshot, CompactFormWithBootingAsOn) {
  Document doc = referenceDocument();
  const std::string snapshot = unsavedSnapshot(doc);
  EXPECT_EQ(snapshot.find('\n'), std::string::npos);
  const Value v = parsed(snapshot);
  EXPECT_FALSE(v.get("version"));
  EXPECT_EQ(v.get("devices")->asArray()[0].stringOr("powerState"), "on");
  EXPECT_EQ(v.get("devices")->asArray()[2].stringOr("powerState"), "off");
  EXPECT_TRUE(v.get("annotations"));
  EXPECT_EQ(*v.get("restrictions"), *doc.restrictions);
  EXPECT_EQ(*v.get("taskDraft"), *doc.taskDraft);
  EXPECT_EQ(doc.devices[0].powerState, "booting");  // the document itself is untouched

  // A tab saved while a device boots shows no unsaved changes once the device is on.
  ASSERT_TRUE(finishBoot(doc, "d1").changed);
  EXPECT_EQ(unsavedSnapshot(doc), snapshot);
  // A tab document keeps the booting state as held.
  EXPECT_NE(writeTabDocument(referenceDocument()).find("\"booting\""), std::string::npos);
}

// The snapshot always writes devices and cables, even when they are empty. It leaves out empty
// annotations, restrictions equal to the defaults and an absent task draft. tabDocumentValue also
// drops default restrictions but still writes an empty annotations list.
TEST(UnsavedSnapshot, LeavesOutEmptyAndDefaultParts) {
  Document doc;
  doc.restrictions = defaultRestrictions();
  const Value v = parsed(unsavedSnapshot(doc));
  EXPECT_TRUE(v.get("devices"));
  EXPECT_TRUE(v.get("cables"));
  EXPECT_FALSE(v.get("annotations"));
  EXPECT_FALSE(v.get("restrictions"));
  EXPECT_FALSE(v.get("taskDraft"));

  // Default restrictions are left out of the saved documents too.
  const Value tab = tabDocumentValue(doc);
  EXPECT_FALSE(tab.get("restrictions"));
  EXPECT_TRUE(tab.get("annotations"));

  // Once one restriction differs and a draft is set, both appear in the snapshot exactly as held.
  doc.restrictions->asObject().set("addCables", false);
  doc.taskDraft = Object{{"title", "x"}};
  const Value changed = parsed(unsavedSnapshot(doc));
  EXPECT_EQ(*changed.get("restrictions"), *doc.restrictions);
  EXPECT_EQ(*changed.get("taskDraft"), *doc.taskDraft);
}

// For every edit, sameUnsavedSnapshot must give the same answer as comparing the two snapshot
// strings, in either argument order. The edits cover a record unshared but unchanged, an edit
// undone, boot finishing, and real changes to devices, cables, annotations and task fields.
TEST(UnsavedSnapshot, SharedRecordsCompareAsTheirCompactForms) {
  const Document saved = referenceDocument();
  struct Case {
    const char* what;
    std::function<void(Document&)> change;
  };
  const Case cases[] = {
      {"nothing", [](Document&) {}},
      {"a copy of a record equal to it", [](Document& d) { d.devices.mut(1); }},
      {"a label typed back",
       [](Document& d) {
         const std::string was = d.devices[1].label;
         d.devices.mut(1).label = "other";
         d.devices.mut(1).label = was;
       }},
      {"a label changed", [](Document& d) { d.devices.mut(1).label = "other"; }},
      {"a booting device finished booting", [](Document& d) { finishBoot(d, "d1"); }},
      {"a device switched off", [](Document& d) { d.mutDevice("d2")->powerState = "off"; }},
      {"a device moved", [](Document& d) { d.devices.mut(0).x += 10; }},
      {"a cable's kind", [](Document& d) { d.cables.mut(0).kind = "fiber"; }},
      {"an annotation deleted", [](Document& d) { d.annotations.pop_back(); }},
      {"all annotations deleted", [](Document& d) { d.annotations.clear(); }},
      {"default restrictions dropped", [](Document& d) { d.restrictions = defaultRestrictions(); }},
      {"the task draft", [](Document& d) { d.taskDraft.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Document current = saved;
    c.change(current);
    EXPECT_EQ(sameUnsavedSnapshot(saved, current), unsavedSnapshot(saved) == unsavedSnapshot(current));
    EXPECT_EQ(sameUnsavedSnapshot(current, saved), sameUnsavedSnapshot(saved, current));
  }
}

// A copied Document starts out sharing its records with the original. Edits made through mut,
// mutDevice and eraseIf on the copy leave the original equal to a separate read of the same file.
TEST(SharedRecords, ACopyChangedNeverChangesTheOriginal) {
  Document original = referenceDocument();
  const Document deep = referenceDocument();  // nothing shared with `original`
  Document copy = original;
  EXPECT_TRUE(copy.devices.sharesWith(original.devices, 0));
  copy.mutDevice(original.devices[0].id)->label = "changed";
  copy.cables.mut(0).kind = "fiber";
  copy.annotations.mut(0).style.set("bold", true);
  copy.devices.eraseIf([](const Device& d) { return d.id == "d2"; });
  EXPECT_EQ(original, deep);
  EXPECT_NE(copy, deep);
  // Only the changed record was copied; the others are still shared.
  EXPECT_FALSE(copy.devices.sharesWith(original.devices, 0));
  // The second clause lets the check pass only when there is no second cable to compare.
  EXPECT_TRUE(copy.cables.sharesWith(original.cables, 1) || original.cables.size() < 2);
  // A record held by nothing else is changed in place.
  const Device* before = &copy.devices[0];
  copy.devices.mut(0).label = "again";
  EXPECT_EQ(&copy.devices[0], before);
}

// The export starts with an indented version 1 line and leaves out restrictions and the task
// draft. Unlike the snapshot, it keeps booting as held.
TEST(JsonExport, HoldsOnlyTheNetwork) {
  const Document doc = referenceDocument();
  const std::string text = writeJsonExport(doc);
  // rfind from position 0 checks that the text starts with this prefix.
  EXPECT_EQ(text.rfind("{\n  \"version\": 1,", 0), 0u);
  const Value v = parsed(text);
  EXPECT_FALSE(v.get("restrictions"));
  EXPECT_FALSE(v.get("taskDraft"));
  EXPECT_EQ(v.get("devices")->asArray().size(), doc.devices.size());
  EXPECT_EQ(v.get("devices")->asArray()[0].stringOr("powerState"), "booting");
}

// Counts read from a file are clamped. Switch copper ports go to 1..24, switch SFP ports to at
// most 4 and WAN-port ports to at most 5. For example, 1000000 becomes 24 and -3 becomes 1. member
// points to the Device field that each case checks.
TEST(ReadDevice, CraftedSizesAreClamped) {
  struct Case {
    const char* what;
    const char* type;
    const char* field;
    Value value;
    int expected;
    std::optional<int> Device::*member;
  };
  const Case cases[] = {
      {"switch copper ports", "SWITCH", "portCount", 1000000, 24, &Device::portCount},
      {"switch copper ports below one", "SWITCH", "portCount", -3, 1, &Device::portCount},
      {"switch SFP ports", "SWITCH", "sfpPortCount", 9, 4, &Device::sfpPortCount},
      {"WAN port ports", "WCD", "portCount", 40, 5, &Device::portCount},
      {"in-range count", "SWITCH", "portCount", 16, 16, &Device::portCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Value v = parsed(kDevice);
    v.asObject().set("type", c.type);
    v.asObject().set(c.field, c.value);
    auto d = deviceFromValue(v);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d).*(c.member), c.expected);
  }
}

// Of 150 links only the first 100 are kept, so the last one is tab99.
TEST(ReadDevice, TabPortLinksAreCutToOneHundred) {
  Value v = parsed(kDevice);
  v.asObject().set("type", "TAB_PORT");
  Array links;
  for (int i = 0; i < 150; ++i)
    links.emplace_back("tab" + std::to_string(i));
  v.asObject().set("tabPort", Object{{"links", links}});
  auto d = deviceFromValue(v);
  ASSERT_TRUE(d && d->tabPort);
  ASSERT_EQ(d->tabPort->links.size(), 100u);
  EXPECT_EQ(d->tabPort->links.back(), "tab99");
}

}  // namespace
}  // namespace orv::model
