/*
 * Holds the wording of the quests in Spanish and English and builds the line to show for one of
 * them. A quest number selects a row, the language selects a side of it, and a counted quest gets
 * its current count set between two pieces of text. The table is constant and keeps no progress:
 * the caller passes the count in.
 */
#include "menu/quest_table.hpp"

#include <array>

namespace wd::quests {
namespace {

// The pieces after the count stay empty and the flag is false, so a count passed for such a quest
// is ignored.
constexpr QuestText plain(std::string_view es, std::string_view en) { return {es, "", en, "", false}; }
// Spanish pair first, then English. All four arguments have the same type, so a swapped pair would
// still compile.
constexpr QuestText counted(std::string_view es, std::string_view esAfter, std::string_view en,
                            std::string_view enAfter) {
  return {es, esAfter, en, enAfter, true};
}

// A quest's number is its position, with a blank row at 0. Inserting or moving a row renumbers
// those after it, while other code, such as CtrlQuestState::enSlot, compares plain quest numbers.
// A row too many for kQuestCount doesn't compile. The goal in "/30" is only text: nothing here
// holds it as a number, so changing it does not change when a quest is completed, and the two must
// be kept equal.
constexpr std::array<QuestText, kQuestCount + 1> kQuests = {{
    plain("", ""),
    plain("Desbloquea a Devudi en la tienda", "Unlock Devudi in the shop"),
    plain("Desbloquea un potenciador para Devudi en la tienda", "Get a power-up for Devudi in the shop"),
    counted("Destruye 30 bombas \n", "/30", "Destroy 30 bombs \n", "/30"),
    plain("Alcanza la ronda 10", "Reach wave 10"),
    counted("Elimina 250 pistoleros \n", "/250", "Kill 250 gunslingers \n", "/250"),
    counted("Elimina 25 zombies corredores \n", "/25", "Kill 25 runners \n", "/25"),
    counted("Elimina 10 escopeteros \n", "/10", "Kill 10 rifle-zombies \n", "/10"),
    counted("Elimina 30 calaveras fantasma \n", "/30", "Kill 30 ghost skulls \n", "/30"),
    counted("Utiliza potenciadores 20 veces \n", "/20", "Use power-ups 20 times \n", "/20"),
    plain("No mates ningun rehen durante 10 rondas seguidas", "Don't kill any hostages for 10 waves in a row"),
    counted("Elimina 50 obesos \n", "/50", "Kill 50 fat-zombies \n", "/50"),
    plain("Completa 5 rondas seguidas sin perder vida", "Complete 5 waves in a row without taking damage"),
    counted("Utiliza 5 veces el boton de vida extra ", "/5", "Use the extra life button 5 times \n", "/5"),
    counted("Elimina 250 zombies de la casa \n", "/250", "Kill 250 from the house \n", "/250"),
    counted("Elimina 250 zombies de fuera de la casa ", "/250", "Kill 250 from outside the house ", "/250"),
    plain("Desbloquea la tercera vida", "Unlock the third life"),
    plain("Alcanza la ronda 26", "Reach wave 26"),
    counted("Elimina un total de 1000 zombies \n", "/1000", "Kill 1000 zombies \n", "/1000"),
    counted("Elimina 50 zombies disfrazados \n", "/50", "Kill 50 disguised zombies \n", "/50"),
    counted("Evita 20 ataques con el escudo \n", "/20", "Avoid 20 attacks with the shield \n", "/20"),
    counted("Utiliza la ametralladora 20 veces \n", "/20", "Use the gatling 20 times \n", "/20"),
    counted("Elimina 30 astronautas \n", "/30", "Kill 30 spacezombies \n", "/30"),
    counted("Elimina 'por error' 5 rehenes \n", "/5", "Kill 'by mistake' 5 hostages \n", "/5"),
    counted("Juega un total de 20 partidas \n", "/20", "Play a total of 20 games \n", "/20"),
    counted("Explota la dinamita 20 veces \n", "/20", "Explode TNT 20 times \n", "/20"),
    counted("Elimina 500 pistoleros \n", "/500", "Kill 500 gunslingers \n", "/500"),
    counted("Elimina 50 corredores \n", "/50", "Kill 50 runners \n", "/50"),
    counted("Elmina 20 escopeteros \n", "/20", "Kill 20 rifle-zombies \n", "/20"),
    plain("Alcanza la ronda 42", "Reach wave 42"),
    counted("Provoca una tormenta 20 veces \n", "/20", "Cause a storm 20 times \n", "/20"),
    counted("Elimina 75 obesos \n", "/75", "Kill 75 fat-zombies \n", "/75"),
    counted("Elimina 500 zombies de la casa \n", "/500", "Kill 500 from the house \n", "/500"),
    counted("Elimina 30 esqueletos \n", "/30", "Kill 30 skeletons \n", "/30"),
    counted("Recibe ayuda de Dozor 20 veces \n", "/20", "Get help from Dozor 20 times \n", "/20"),
    plain("Completa 10 rondas seguidas sin perder vida", "Complete 10 waves in a row without taking damage"),
    counted("Elimina 500 zombies de fuera de la casa ", "/500", "Kill 500 from outside the house ", "/500"),
    counted("Utiliza potenciadores 50 veces \n", "/50", "Use power-ups 50 times \n", "/50"),
    counted("Juega un total de 30 partidas \n", "/30", "Play a total of 30 times \n", "/30"),
    plain("Alcanza la ronda 57", "Reach wave 57"),
    counted("Elimina un total de 5000 zombies \n", "/5000", "Kill 5000 zombies \n", "/5000"),
    plain("Mejora a Devudi al max.", "Upgrade Devudi to max."),
}};

}  // namespace

// Number 0 gives the blank row. A number past the end throws std::out_of_range, and so does a
// negative one, since the cast makes it huge. The reference stays valid for the whole run.
const QuestText& questText(int number) { return kQuests.at(static_cast<size_t>(number)); }

std::string buildQuestText(int number, bool english, int count) {
  const QuestText& q = questText(number);
  std::string text(english ? q.en : q.es);
  // No separator is added, so the first piece must end with its own space or line break. Quest 3
  // in English with count 12 gives "Destroy 30 bombs ", a line break and "12/30". The count is not
  // capped: 31 would show as "31/30".
  if (q.counted) {
    text += std::to_string(count);
    text += english ? q.enAfter : q.esAfter;
  }
  return text;
}

}  // namespace wd::quests
