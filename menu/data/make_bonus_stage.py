#!/usr/bin/env python3
"""Writes the bonus stage's templates: the stage panel (menu/bonus_stage), the can and the bomb
it throws and their effects.

The stage sits on the battle's canvas (GameScene copies menu/bonus_stage under Canvas), so
everything here is in pixels of the 1920 x 1080 canvas, origin at the centre, y up. Run
`python3 menu/data/make_bonus_stage.py` from the repository root after editing (`--check` only
compares, as the test suite does).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_main_scene import (CREAM, GOLD, GOLD_L, INK, board, call, coin, image, label, obj,  # noqa: E402
                             sprite_image, sync, text, text_of)

PANEL_INK = "#3a2410"
TITLE_RED = "#8a1a10"

# Ten launchers along the front of the range, 180 px apart, feet on the sand.
LAUNCHER_Y = -455
LAUNCHER_XS = [-810 + 180 * i for i in range(10)]
LAUNCHER_SIZE = (130, 143)  # bonus/launcher (100 x 110) at 1.3
BOMB_LAUNCHER = (0, -300)


def scenery():
    """The range: the town's dusk sky, mesas and plain without the saloon, a windmill, cacti.

    Sky, mesas and ground grow with a screen longer than 16:9, so nothing of the battle shows
    at the sides of a 20:9 phone."""
    return obj("Fondo", (0, 0), None, [
        obj("Cielo", (0, 0), [sprite_image((2240, 1120), "town/sky", raycastTarget=False, fullWidth=True)]),
        obj("Mesas", (0, 22), [sprite_image((2240, 440), "town/mesas", pivot=[0.5, 0], raycastTarget=False, fullWidth=True)]),
        obj("Suelo", (0, 27), [sprite_image((2268, 594), "town/ground", pivot=[0.5, 1], raycastTarget=False, fullWidth=True)]),
        obj("Molino", (-835, -40), [sprite_image((220, 340), "town/windmill:a", pivot=[0.5, 0], raycastTarget=False)]),
        obj("Cactus1", (-560, -70), [sprite_image((126, 189), "town/cactus", pivot=[0.5, 0], raycastTarget=False)]),
        obj("Cactus2", (690, -110), [sprite_image((162, 243), "town/cactus", pivot=[0.5, 0], raycastTarget=False)]),
    ])


def hud():
    return [
        board("Titulo", (0, 468), (560, 110), "ui/banner", [obj("Texto", (0, 10), [text("BONUS", 72, CREAM, INK)])]),
        # The cans so far, top left; the seconds left, top right.
        board("Latas", (-770, 468), (300, 104), "ui/panel_dark", [
            obj("Icono", (-92, 0), [sprite_image((64, 80), "bonus/can:red", raycastTarget=False)]),
            obj("contadorLatas", (40, 0), [text("0", 64, GOLD_L, INK)]),
        ]),
        board("Reloj", (770, 468), (300, 104), "ui/panel_dark", [
            label("Etiqueta", (-66, 0), "TIEMPO", "TIME", 30, CREAM, INK),
            obj("timeText", (74, 0), [text("60", 64, GOLD_L, INK)]),
        ]),
        obj("countDown", (0, 80), [text("3", 300, GOLD, INK),
                                   {"type": "Animator", "controller": "bonus_countdown"}]),
    ]


def launcher(i, x):
    return obj("lanzalatas" + str(i), (x, LAUNCHER_Y), [
        sprite_image(LAUNCHER_SIZE, "bonus/launcher:ready", pivot=[0.5, 0], raycastTarget=False),
        {"type": "Animator", "controller": "bonus_launcher"},
    ])


def bomb_launcher():
    # The same spring cannon, bigger and painted red: bombs fly from the middle, over the cans.
    return obj("lanzaBombas", BOMB_LAUNCHER, [
        sprite_image((170, 187), "bonus/launcher:ready", "#ff8f7a", pivot=[0.5, 0], raycastTarget=False),
        {"type": "Animator", "controller": "bonus_launcher"},
    ])


def result_row(name, y, icon, es, en, value_name, value, colour, active):
    return obj(name, (0, y), None, [
        icon,
        label("Etiqueta", (-230, 0), es, en, 48, PANEL_INK, "#00000000", align=0),
        obj(value_name, (300, 0), [text(value, 64, colour, "#00000000", align=2)], active=active),
    ])


def result_panel():
    close = {"type": "Button", "clickSound": "click", "clickVolume": 0.3,
             "onClick": [call("/Canvas/panelBonus", "cierraBonus", "BonusLanzaLatas")]}
    # A tap anywhere on the result while it counts shows the totals at once (the coins are paid
    # the same); the close button, once shown, takes its own taps.
    skip = {"type": "Button", "onClick": [call("/Canvas/panelBonus", "saltaCuenta", "BonusLanzaLatas")]}
    return obj("panelEndBonus", (0, 0), [image((1920, 1080), "#120a14a0", fullWidth=True), skip], [
        board("Marco", (0, -10), (900, 720), "ui/panel", [
            obj("textoTituloFinal", (0, 262), [text("RESULTADO", 84, TITLE_RED, "#00000000")]),
            result_row("FilaLatas", 120, obj("Icono", (-320, 0), [sprite_image((64, 80), "bonus/can:green")]),
                       "Latas", "Cans", "latasDestruidasValue", "0", PANEL_INK, False),
            result_row("FilaMonedas", 10, coin("Icono", (-320, 0), 72),
                       "Monedas", "Coins", "coinsTextFinalValue", "+0", "#9a5a00", False),
            board("FilaTotal", (0, -110), (760, 100), "ui/panel_dark", [
                label("Etiqueta", (-230, 0), "Total", "Total", 48, CREAM, INK, align=0),
                coin("Icono", (-320, 0), 64),
                obj("coinsGeneralText", (300, 0), [text("0", 60, GOLD_L, INK, align=2)]),
            ]),
            board("buttonCerrar", (0, -262), (380, 110), "ui/button_green", [
                label("Label", (0, 6), "Seguir", "Continue", 52, CREAM, INK),
            ], [close], active=False),
        ]),
    ], active=False)


def stage():
    fields = {"type": "BonusLanzaLatas",
              "coinsTextFinalValue": "panelEndBonus/Marco/FilaMonedas/coinsTextFinalValue",
              "coinsGeneralText": "panelEndBonus/Marco/FilaTotal/coinsGeneralText",
              "latasDestruidasValue": "panelEndBonus/Marco/FilaLatas/latasDestruidasValue",
              "timeText": "Reloj/timeText",
              "countDown": "countDown",
              "buttonCerrar": "panelEndBonus/Marco/buttonCerrar",
              "lata": "menu/lata_bonus",
              "bombaBonus": "menu/bomba_bonus",
              "lanzaBombas": "Lanzadores/lanzaBombas",
              "panelEndBonus": "panelEndBonus",
              "textoTituloFinal": "panelEndBonus/Marco/textoTituloFinal",
              "efectoBurstMonedas": "menu/fx_monedas",
              "monedasSfx": "reward",
              "gameOverCoins": "/Canvas/Hud/Monedas/coinsTextValue",
              "contadorLatas": "Latas/contadorLatas"}
    for i in range(1, 11):
        fields["lanzalatas" + str(i)] = "Lanzadores/lanzalatas" + str(i)
    launchers = [launcher(i + 1, x) for i, x in enumerate(LAUNCHER_XS)] + [bomb_launcher()]
    # The panel itself catches every tap that misses a can, so none reaches the battle below.
    return obj("BonusStage", (0, 0), [image((1920, 1080), "#2a1e2e", fullWidth=True), fields, {"type": "ObjectSwitch"}],
               [scenery(), obj("Lanzadores", (0, 0), None, launchers)] + hud() + [result_panel()], active=False)


def thrown(name, sprite, size, tap, press_op, flight, effect_break, sounds, extra=None):
    """A can or a bomb: an upright tap area of `tap` px with its spinning picture as the child `Cuerpo`."""
    return obj(name, None, [
        # A can moves too fast for a tap that waits for the finger to lift over it.
        {"type": "Button", "size": [tap, tap], "clickOnPress": True, "onClick": [call(".", press_op, "CtrlLataBonus")]},
        dict({"type": "CtrlLataBonus", "efectoMoneda": "menu/fx_lata_moneda", "efectoRoto": effect_break}, **sounds),
        dict({"type": "VueloLata", "cuerpo": "Cuerpo"}, **flight),
    ] + (extra or []), [obj("Cuerpo", (0, 0), [sprite_image(size, sprite, raycastTarget=False)])])


def templates():
    can = thrown("Lata", "bonus/can:red", (84, 105), 170, "lataPulsada",
                 {"aspectos": ["bonus/can:red", "bonus/can:green", "bonus/can:blue"]},
                 "menu/fx_lata_rota", {"lataSfx": "can_hit", "disparoSfx": "shot"})
    bomb = thrown("BombaBonus", "zombie/bomb:fuse1", (140, 140), 210, "bombaPulsada",
                  {"subidaMin": 1000, "subidaMax": 1100, "ladoMax": 120, "haciaCentro": 0, "gravedad": 950,
                   "giroMax": 60, "salida": [0, 150], "sonidoSalida": "bomb_whistle"},
                  "menu/fx_bomba_bonus", {"lataSfx": "explosion"},
                  [{"type": "Animator", "controller": "bonus_bomb"}])
    coin_pop = obj("MonedaLata", None, [{"type": "ADestruir", "tiempoVida": 0.8},
                                        {"type": "Animator", "controller": "bonus_coin_pop"}], [
        obj("Moneda", (0, 0), [sprite_image((70, 70), "ui/coin", raycastTarget=False)]),
        obj("Mas", (48, 30), [text("+5", 58, GOLD_L, INK)]),
        {"name": "Chispas", "components": [
            {"type": "ParticleBurst", "sprite": "fx/dot", "count": 10, "lifetime": 0.5, "speedMin": 160, "speedMax": 420,
             "direction": 90, "spread": 200, "gravity": [0, -900], "radius": 12, "startColor": GOLD,
             "endColor": [0.73, 0.47, 0.06, 0], "startSize": 22, "endSize": 8, "destroyWhenDone": False}]},
    ])
    broken = {"name": "LataRota", "components": [
        {"type": "ParticleBurst", "sprite": "fx/debris:metal", "count": 7, "lifetime": 0.55, "speedMin": 350,
         "speedMax": 750, "spread": 360, "gravity": [0, -2200], "radius": 10, "startColor": "#ffffff",
         "endColor": [1, 1, 1, 0.2], "startSize": 34, "endSize": 18},
    ], "children": [{"name": "Chispas", "components": [
        {"type": "ParticleBurst", "sprite": "fx/spark", "count": 10, "lifetime": 0.3, "speedMin": 300,
         "speedMax": 650, "spread": 360, "gravity": [0, 0], "startColor": "#ffe8a0", "endColor": [1, 0.56, 0.19, 0],
         "startSize": 30, "endSize": 6, "additive": True, "destroyWhenDone": False}]}]}
    blast = {"name": "ExplosionBonus", "components": [
        {"type": "Animator", "controller": "fx_explosion"},
        {"type": "ParticleBurst", "sprite": "fx/smoke", "count": 22, "lifetime": 0.7, "lifetimeJitter": 0.4,
         "speedMin": 200, "speedMax": 700, "spread": 360, "gravity": [0, -300], "radius": 30,
         "startColor": [1, 0.8, 0.3, 1], "endColor": [0.4, 0.3, 0.3, 0], "startSize": 90, "endSize": 30},
    ], "children": [obj("Flash", (0, 0), [sprite_image((330, 330), "fx/explosion:boom1", raycastTarget=False)])]}
    return {
        "menu/bonus_stage": stage(),
        "menu/lata_bonus": can,
        "menu/bomba_bonus": bomb,
        "menu/fx_lata_moneda": coin_pop,
        "menu/fx_lata_rota": broken,
        "menu/fx_bomba_bonus": blast,
    }


def outputs():
    note = "// Generated by menu/data/make_bonus_stage.py: edit the layout there.\n"
    for name, data in templates().items():
        yield "assets/templates/" + name + ".json", text_of(data, note)


if __name__ == "__main__":
    sys.exit(sync(outputs(), "menu/data/make_bonus_stage.py", sys.argv[1:]))
