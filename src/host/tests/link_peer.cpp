// One copy of the link service on its own, for the test that runs two of them in network namespaces:
// it searches the LAN, dials the first peer it finds when told to, sends one PDU once linked, and
// prints every event as a line ("EVENT name payload").
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <string>

#include "host/link_service.h"
#include "model/json.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: link_peer NAME CODE dial|wait\n");
    return 2;
  }
  const std::string name = argv[1], code = argv[2];
  const bool dial = std::string(argv[3]) == "dial";
  bool dialled = false;
  orv::host::LinkService service;
  service.onEvent = [&](const std::string& event, const orv::Value& payload) {
    QMetaObject::invokeMethod(
        &app,
        [&, event, payload] {
          std::printf("EVENT %s %s\n", event.c_str(), orv::model::writeJson(payload, -1).c_str());
          std::fflush(stdout);
          if (event == "orv-peer-found" && dial && !dialled && payload.get("ips") &&
              !payload.get("ips")->asArray().empty()) {
            dialled = true;
            service.connectToPeer(payload.get("ips")->asArray()[0].asString(),
                                  static_cast<int>(payload.numberOr("port", 0)), [](orv::app::HostResult r) {
                                    std::printf("DIALLED %s\n", r.ok ? "ok" : r.failure.c_str());
                                    std::fflush(stdout);
                                  });
          }
          if (event == "orv-peer-connected") service.sendPdu("hello from " + name);
          if (event == "orv-pdu") service.eventDelivered();
        },
        Qt::QueuedConnection);
  };
  const orv::app::HostResult started = service.startDiscovery(name, code);
  std::printf("STARTED %s\n", started.ok ? std::to_string(static_cast<int>(started.value.asDouble())).c_str()
                                         : started.failure.c_str());
  std::fflush(stdout);
  return app.exec();
}
