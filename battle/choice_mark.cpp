#include "battle/choice_mark.hpp"

namespace wd {

void ChoiceMark::mark(int n) {
  if (n < 0 || n >= static_cast<int>(cards.size())) n = 0;
  if (cards.empty()) return;
  GameObject* card = cards[static_cast<size_t>(n)].get();
  if (!card) return;
  selected = n;
  // By world position, so the mark need not share the cards' parent.
  gameObject().setPosition(card->position());
}

}  // namespace wd
