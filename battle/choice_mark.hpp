#pragma once
// The frame and check over the character card the player has picked: each card's button moves
// it with `mark(n)`, and it starts on `selected`, the character the battle opens with.
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class ChoiceMark : public Component {
 public:
  WD_CLASS(ChoiceMark)
  std::vector<Ref<GameObject>> cards;  // the choice's cards, in character order
  int selected = 0;
  static void reflect(Reflect<ChoiceMark>& r) {
    r.field("cards", &ChoiceMark::cards).field("selected", &ChoiceMark::selected);
    r.op("mark", &ChoiceMark::mark);
  }
  void start() override { mark(selected); }
  // Centres the mark on card n; any other number means the first character, as the choice does.
  void mark(int n);
};

}  // namespace wd
