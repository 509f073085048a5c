#pragma once
// The demo scene's one behaviour: a button click counts, shows the count on a label and
// tells the message bus ("demoCounted"). It exists so the demo (the fallback scene, and the
// console's end-to-end test) has something observable to tap and to trace.
#include <string>

#include "core/bus/notifications.hpp"
#include "platform/render/components.hpp"

namespace wd {

class DemoCounter : public Component {
 public:
  WD_CLASS(DemoCounter)
  int clicks = 0;
  Ref<UiText> label;
  std::string format = "Clicks: %d";  // %d is replaced by the count

  static void reflect(Reflect<DemoCounter>& r) {
    r.field("clicks", &DemoCounter::clicks).field("label", &DemoCounter::label).field("format", &DemoCounter::format);
    r.op("count", &DemoCounter::count);
    r.op("onBack", &DemoCounter::onBack);
  }

  void start() override { show(); }
  void count() {
    ++clicks;
    show();
    static const Name kDemoCounted("demoCounted");  // the demo scene's own, kept as the game's are
    post(*this, kDemoCounted);
  }
  // The back button resets the count.
  void onBack() {
    clicks = 0;
    show();
  }

 private:
  void show() {
    UiText* t = label.get();
    if (!t) return;
    std::string s = format;
    if (auto p = s.find("%d"); p != std::string::npos) s.replace(p, 2, std::to_string(clicks));
    t->text = std::move(s);
  }
};

}  // namespace wd
