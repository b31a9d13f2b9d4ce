/*
 * A gtest fixture shared by the grading tests. SetUp places PC-1 and PC-2 in 192.168.1.x on ports
 * 0 and 1 of an unmanaged Switch-1. check() parses one JSON rule, grades it against the network
 * and returns whether it passed, together with its English detail. Tests change net, logged or
 * peer between calls, and each call sees those changes.
 */
#pragma once
// The grading tests' network: PC-1 and PC-2 behind Switch-1, and one rule checked against it.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "engine/tests/network_builder.h"
#include "i18n/catalog.h"
#include "model/json.h"
#include "tasks/grading.h"

namespace orv::tasks {

using engine::testing::NetworkBuilder;

struct Outcome {
  bool passed = false;
  std::string detail;
  bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << (o.passed ? "PASS " : "FAIL ") << o.detail;
}

// A tab with PC-1 and PC-2 in one subnet behind Switch-1.
struct Grading : ::testing::Test {
  NetworkBuilder net;
  std::set<std::string> logged;
  std::optional<std::string> peer;
  std::string pc1, pc2, sw;

  void SetUp() override {
    pc1 = net.pc("PC-1", "192.168.1.10");
    pc2 = net.pc("PC-2", "192.168.1.11");
    sw = net.unmanagedSwitch("Switch-1");
    net.connect(pc1, 0, sw, 0);
    net.connect(pc2, 0, sw, 1);
  }

  Outcome check(const std::string& json) {
    const auto rule = model::parseJson(json);
    EXPECT_TRUE(rule) << json;
    // The snapshot is taken on every call, and ctx only points at it and at fixture fields, which
    // all live until evaluateRule returns.
    const engine::NetworkState state = net.state();
    GradingContext ctx;
    ctx.network = &state;
    ctx.settings = &net.settings;
    ctx.passedActions = &logged;
    ctx.peerName = peer;
    ctx.lang = i18n::Lang::En;
    const RuleResult r = evaluateRule(*rule, ctx);
    // A result must carry the id of the rule it graded; rules without an id are compared with an
    // empty string.
    EXPECT_EQ(r.ruleId, rule->stringOr("id"));
    return {r.passed, i18n::translate(i18n::Lang::En, r.detail)};
  }
};

}  // namespace orv::tasks
