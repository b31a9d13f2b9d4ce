// Two copies of the link service in two network namespaces made by the test and joined by a veth pair
// (10.77.0.0/24): they find each other by DNS service discovery, link, carry a PDU and notice when the
// other goes. Nothing is sent on the machine's own interfaces.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <unistd.h>

namespace orv::host {
namespace {

bool ip(const QStringList& args) {
  QProcess p;
  p.start("ip", args);
  return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Namespaces {
  QString a, b;
  bool made = false;
  Namespaces() {
    const QString id = QString::number(QCoreApplication::applicationPid() % 100000);
    a = "orvlinka" + id;
    b = "orvlinkb" + id;
    const QString va = "orva" + id, vb = "orvb" + id;
    made = ip({"netns", "add", a}) && ip({"netns", "add", b}) &&
           ip({"link", "add", va, "type", "veth", "peer", "name", vb}) && ip({"link", "set", va, "netns", a}) &&
           ip({"link", "set", vb, "netns", b}) && ip({"-n", a, "addr", "add", "10.77.0.1/24", "dev", va}) &&
           ip({"-n", b, "addr", "add", "10.77.0.2/24", "dev", vb}) && ip({"-n", a, "link", "set", va, "up"}) &&
           ip({"-n", b, "link", "set", vb, "up"}) && ip({"-n", a, "link", "set", "lo", "up"}) &&
           ip({"-n", b, "link", "set", "lo", "up"});
    veth[0] = va;
    veth[1] = vb;
  }
  ~Namespaces() {
    ip({"netns", "del", a});
    ip({"netns", "del", b});
  }
  QString veth[2];
};

/// A copy of the program's link service running in a namespace.
struct Copy {
  QProcess process;
  QString output;
  Copy(const QString& ns, const QString& iface, const QString& host, const QString& name, const char* mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("COMPUTERNAME", host);
    env.insert("ORV_MDNS_INTERFACES", iface);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("ip", {"netns", "exec", ns, ORV_LINK_PEER, name, "Lokaal-1", mode});
  }
  ~Copy() {
    process.kill();
    process.waitForFinished(3000);
  }
  bool saw(const QString& text, int ms) {
    return QTest::qWaitFor(
        [&] {
          output += QString::fromUtf8(process.readAll());
          return output.contains(text);
        },
        ms);
  }
};

TEST(LinkNamespaces, TwoCopiesFindEachOtherLinkAndNoticeTheDisconnect) {
  if (geteuid() != 0) GTEST_SKIP() << "making network namespaces needs root; the test is skipped";
  Namespaces ns;
  if (!ns.made) GTEST_SKIP() << "network namespaces cannot be made here (ip netns add failed); the test is skipped";
  Copy bram(ns.b, ns.veth[1], "copy-b", "Bram", "wait");
  ASSERT_TRUE(bram.saw("STARTED 42424", 10000)) << bram.output.toStdString();
  Copy anna(ns.a, ns.veth[0], "copy-a", "Anna", "dial");
  ASSERT_TRUE(anna.saw("STARTED 42424", 10000)) << anna.output.toStdString();
  // Found by discovery, with the announced name, code and address.
  ASSERT_TRUE(anna.saw(R"("name":"Bram","sessionCode":"Lokaal-1","host":"copy-b.local","ips":["10.77.0.2"],"port":42424)",
                       15000))
      << anna.output.toStdString();
  ASSERT_TRUE(anna.saw("DIALLED ok", 10000)) << anna.output.toStdString();
  ASSERT_TRUE(anna.saw(R"(EVENT orv-peer-connected {"address":"10.77.0.2:42424","inbound":false})", 5000));
  ASSERT_TRUE(bram.saw(R"(EVENT orv-pdu {"data":"hello from Anna"})", 5000)) << bram.output.toStdString();
  ASSERT_TRUE(anna.saw(R"(EVENT orv-pdu {"data":"hello from Bram"})", 5000)) << anna.output.toStdString();
  EXPECT_FALSE(anna.output.contains("copy-a.local")) << "a copy never lists itself";
  // Bram's copy ends: Anna's notices.
  bram.process.kill();
  EXPECT_TRUE(anna.saw("EVENT orv-peer-disconnected", 10000)) << anna.output.toStdString();
}

}  // namespace
}  // namespace orv::host
