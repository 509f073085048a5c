#!/usr/bin/env python3
"""Writes assets/scenes/MainScene.json and the menu's effect templates.

The menu scene is big and regular (seven shop rows, two boss menus, paired labels), so it is
generated: edit the layout here and run `python3 menu/data/make_main_scene.py` from the
repository root (`--check` only compares, as the test suite does). Canvas positions are pixels of the 1920 x 1080 canvas, origin at the centre,
y up; children are placed relative to their parent.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Colours (the art guide's palette).
INK = "#2b1b17"
SHADOW = "#4d302a"
WOOD_L, WOOD, WOOD_D = "#d29a5e", "#a7663a", "#6e3c22"
PARCH, PARCH_D = "#f7e8c4", "#dcbf86"
GOLD_L, GOLD, GOLD_D = "#ffe98a", "#f6b730", "#b9780f"
RED, RED_D = "#d9443a", "#922621"
CREAM = "#fff4da"
# Shop prices are white: a refused purchase flashes its price red and always ends it white.
PRICE = "#ffffff"
LEAF, LEAF_D = "#5fa140", "#3a6e31"
DENIM, DENIM_D = "#3f6fb5", "#294a80"
VIOLET, NIGHT = "#8b6cc0", "#1d1a33"
METAL, METAL_D = "#9aa6b2", "#5b6673"


def obj(name, pos=None, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["pos"] = [round(pos[0], 2), round(pos[1], 2)]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(size, color, **extra):
    c = {"type": "UiImage", "color": color, "size": [size[0], size[1]]}
    c.update(extra)
    return c


def text(value, size, color=CREAM, outline=INK, align=1, width=0):
    c = {"type": "UiText", "text": value, "fontSize": size, "color": color, "outline": outline, "align": align}
    if width:
        c["width"] = width
    return c


def both(es, en):
    return {"type": "TextoIdioma", "texto": es, "textoEn": en}


def label(name, pos, es, en, size, color=CREAM, outline=INK, align=1, width=0):
    """A fixed label in both languages."""
    return obj(name, pos, [text(es, size, color, outline, align, width), both(es, en)])


def sprite_image(size, sprite, color="#ffffff", **extra):
    return image(size, color, sprite=sprite, **extra)


def icon(name, pos, sprite, size=96, color="#ffffff", active=True, children=None):
    return obj(name, pos, [sprite_image((size, size), sprite, color)], children, active=active)


def board(name, pos, size, sprite="ui/panel", children=None, components=None, active=True, color="#ffffff"):
    """A sliced panel sprite stretched to `size`."""
    return obj(name, pos, [sprite_image(size, sprite, color)] + (components or []), children, active)


def button(name, pos, size, sprite, calls, es=None, en=None, font=56, sound="click", volume=0.05, children=None,
           active=True, color=CREAM, outline=INK, label_pos=(0, 4)):
    b = {"type": "Button", "onClick": calls}
    if sound:
        b["clickSound"] = sound
        b["clickVolume"] = volume
    kids = list(children or [])
    if es is not None:
        kids.append(label("Label", label_pos, es, en, font, color, outline))
    return board(name, pos, size, sprite, kids, [b], active)


def call(target, op, component=None, arg=None):
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def coin(name, pos, size=56):
    return icon(name, pos, "ui/coin", size)


def back(target_button):
    # The phone's back button presses this panel's close button.
    return obj("Back", None, [{"type": "BotonAtras", "boton": target_button}])


def dim(name="Dim"):
    # Covers the menu behind a panel and catches its taps.
    return obj(name, (0, 0), [image((1920, 1080), "#120a14b8", fullWidth=True)])


def banner(name, pos, width, es, en, font=64):
    return board(name, pos, (width, 110), "ui/banner", [label("Text", (0, 10), es, en, font, CREAM, INK)])


def counter(name, pos, width=320):
    """The coin counter: a dark box with a coin and the number."""
    return board(name, pos, (width, 96), "ui/panel_dark", [
        coin("Icon", (-width / 2 + 52, 0), 66),
        obj("Value", (28, 0), [text("0", 54, GOLD_L, INK)]),
    ])


# The close X of the big panels sits on the board's right edge, below the sound and music
# buttons of the top bar (which stand right above the board's corner on a 16:9 screen).
CLOSE_POS = (790, 330)


# Touch targets are at least 120 reference pixels on their short side, a thumb on a phone.
def close_button(name, pos, calls, size=124):
    return button(name, pos, (size, size), "ui/icon_close", calls)


# ---------------------------------------------------------------- the main screen

def title():
    # The background's hanging sign carries the title.
    return obj("Title", (0, 318), None, [
        obj("Text", (0, 6), [text("WESTERN DEFENSE", 118, GOLD, INK)]),
        banner("Ribbon", (0, -122), 640, "¡Defiende el saloon!", "Defend the saloon!", 40),
    ])


def round_icon_button(name, pos, icon_sprite, calls, sound="click", active=False, children=None, size=120):
    return button(name, pos, (size, size * 116 / 110), "ui/round_button", calls, sound=sound, active=active,
                  children=[icon("Icon", (0, 4), icon_sprite, size * 0.62)] + (children or []))


def anchored(o, side):
    """Keeps a corner widget at its distance from the screen's edge on screens longer than 16:9."""
    o.setdefault("components", []).append({"type": "EdgeAnchor", "side": side})
    return o


def top_bar():
    return [anchored(o, -1 if o["pos"][0] < 0 else 1) for o in [
        round_icon_button("Exit", (-865, 465), "ui/icon_exit", [call("Menu", "quitaJuego", "TempMenu")], sound=None),
        obj("Coins", (-600, 465), None, [counter("Box", (0, 0), 330)], active=False),
        round_icon_button("SoundButton", (720, 465), "ui/icon_sound", [call("Menu", "muteSfx", "TempMenu")],
                          sound=None, children=[icon("Off", (38, -34), "ui/icon_off", 60, active=False)]),
        round_icon_button("MusicButton", (865, 465), "ui/icon_music", [call("Menu", "muteMusic", "TempMenu")],
                          sound=None, children=[icon("Off", (38, -34), "ui/icon_off", 60, active=False)]),
    ]]


def main_buttons():
    return [
        button("Play", (0, -60), (620, 210), "ui/button_green", [call("Menu", "cargaJuego", "TempMenu")],
               "¡A JUGAR!", "PLAY!", 96, sound=None, active=False, label_pos=(40, 6), children=[
                   icon("Icon", (-215, 4), "ui/icon_play", 110),
               ]),
        button("Shop", (-560, -330), (440, 170), "ui/button", [call("Canvas/PanelShop", "show", "ObjectSwitch")],
               "TIENDA", "SHOP", 64, sound=None, active=False, label_pos=(50, 4), children=[
                   icon("Icon", (-140, 6), "ui/icon_shop", 104),
               ]),
        button("Quests", (560, -330), (440, 170), "ui/button",
               [call("Canvas/PanelQuests", "show", "ObjectSwitch"), call("Menu", "abreQuests", "TempMenu")],
               "TAREAS", "TASKS", 64, active=False, label_pos=(50, 4), children=[
                   icon("Icon", (-140, 6), "ui/icon_quests", 104),
                   icon("Completed", (190, 70), "ui/icon_confirm", 84, active=False),
               ]),
        button("BossButton", (0, -330), (400, 150), "ui/button_leather", [call("Menu", "abreBosses", "TempMenu")],
               "JEFES", "BOSSES", 58, active=False, label_pos=(45, 4), children=[
                   icon("Icon", (-120, 4), "ui/icon_boss", 96),
               ]),
        # The daily reward: its inactive look is shown with the buttons; the active one when a reward is due.
        anchored(obj("RewardOff", (-865, 300), [sprite_image((120, 126), "ui/round_button", "#8a8a8ab0")], [
            icon("Icon", (0, 4), "ui/icon_gift", 74, "#7a7a7aa0"),
            label("Label", (0, -86), "PREMIO", "REWARD", 30, "#c8c8c8", INK),
        ], active=False), -1),
        anchored(button("RewardButton", (-865, 300), (120, 126), "ui/round_button",
               [call("Menu", "abreReward", "TempMenu"), call("Menu", "actualizaReward", "TempMenu")],
               sound=None, active=False, children=[
            icon("Icon", (0, 4), "ui/icon_gift", 74),
            label("Label", (0, -86), "PREMIO", "REWARD", 30, GOLD_L, INK),
        ]), -1),
    ]


# ---------------------------------------------------------------- daily reward

# The three hats, left to right: object name, pick operation, hat colour, bob state.
REWARD_SPOTS = [
    ("Left", "eligeIzquierda", "brown", "BobA", -440),
    ("Centre", "eligeCentro", "black", "BobB", 0),
    ("Right", "eligeDerecha", "cream", "BobC", 440),
]


def reward_notice(name, english):
    """The bubble under the reward button that says a reward is waiting."""
    text_value = "Your daily reward is waiting!" if english else "¡Tu premio diario te espera!"
    return obj(name, (-700, 120), None, [
        board("Bubble", (0, 0), (470, 112), "ui/panel", [
            obj("Text", (0, 2), [text(text_value, 34, INK, "#00000000", width=420)]),
        ], components=[]),
    ], active=False)


def reward_spot(key, op, hat, bob, x):
    return obj(key, (x, -60), None, [
        # The prize under the hat: a coin pile and its amount; it pulses once it is the chosen one.
        obj("Prize", (0, -10), [{"type": "Animator", "controller": "reward_prize"}], [
            obj("Pile", (0, 70), [sprite_image((300, 200), "reward/coins:big", raycastTarget=False),
                                  {"type": "MontonMonedas", "cantidad": "Canvas/RewardStage/Board/%s/Prize/Value" % key,
                                   "pequeno": "reward/coins:small", "mediano": "reward/coins:medium",
                                   "grande": "reward/coins:big"}]),
            obj("Value", (40, -110), [text("", 76, GOLD_L, INK, align=2)]),
            coin("Coin", (90, -110), 64),
        ], active=False),
        obj("Hat", (0, 40), [sprite_image((360, 240), "reward/hat:" + hat, raycastTarget=False),
                             {"type": "Animator", "controller": "reward_hat", "defaultState": bob}]),
        # The whole hat is the button: an invisible tap target the hat shows through.
        obj("Pick", (0, 20), [image((380, 320), "#ffffff00"), {"type": "Button", "onClick": [call("Menu", op, "TempMenu")]}]),
    ])


def reward_stage():
    spots = [reward_spot(*s) for s in REWARD_SPOTS]
    return obj("RewardStage", (0, 0), None, [
        dim(),
        board("Board", (0, -20), (1560, 860), "ui/panel", [
            board("Title", (0, 420), (780, 120), "ui/banner",
                  [label("Text", (0, 10), "PREMIO DIARIO", "DAILY REWARD", 64, CREAM, INK)]),
            label("Hint", (0, 280), "Elige un sombrero: ¡debajo hay monedas!", "Pick a hat: there are coins under it!",
                  44, INK, "#00000000"),
            *spots,
            obj("Won", (0, -60), [{"type": "PremioGanado", "menu": "Menu", "etiqueta": "Canvas/RewardStage/Board/Won/Text",
                                   "texto": "¡Has ganado {0} monedas!", "textoEn": "You won {0} coins!"}], [
                obj("Text", (0, 0), [text("", 84, GOLD_L, INK)], active=False),
            ]),
            label("Footer", (0, -360), "Vuelve mañana a por otro premio", "Come back tomorrow for another reward",
                  34, SHADOW, "#00000000"),
        ]),
    ], active=False)


def reward_fields():
    f = {"rewardStage": "Canvas/RewardStage", "efectoSombrero": "menu/fx_sombrero",
         "panelAviso": "Canvas/PanelAviso", "panelAvisoEn": "Canvas/PanelAvisoEn"}
    names = {"Left": ("Izq", "Izquierda", "I", "Iz"), "Centre": ("Cen", "Centro", "C", "C"),
             "Right": ("Der", "Derecha", "D", "D")}
    for key, *_ in REWARD_SPOTS:
        value, prize, hat, pick = names[key]
        at = "Canvas/RewardStage/Board/" + key + "/"
        f["reward" + value + "Value"] = at + "Prize/Value"
        f["reward" + prize] = at + "Prize"
        f["sombrero" + hat] = at + "Hat"
        f["button" + pick] = at + "Pick"
    return f


# ---------------------------------------------------------------- shop

SHOP_ROWS = [
    # stem, Stem, names (es, en), what it does (es, en), icon
    ("lives", "Lives", ("Vidas", "Lives"), ("Más vidas al empezar la partida", "More lives when a battle starts"),
     "ui/icon_lives"),
    ("bird", "Bird", ("Devudi", "Devudi"), ("El pájaro que trae la caja", "The bird that brings the box"),
     "ui/icon_bird"),
    ("gatling", "Gatling", ("Ametralladora", "Gatling"), ("Dispara sin parar unos segundos", "Fires nonstop for a while"),
     "ui/icon_gatling"),
    ("shield", "Shield", ("Escudo", "Shield"), ("Para los disparos enemigos", "Stops the enemies' shots"),
     "ui/icon_shield"),
    ("tnt", "Tnt", ("Dinamita", "TNT"), ("Revienta varios puntos a la vez", "Blows up several points at once"),
     "ui/icon_tnt"),
    ("tormenta", "Tormenta", ("Tormenta", "Storm"), ("Rayos sobre los zombis", "Lightning on the zombies"),
     "ui/icon_storm"),
    ("dozor", "Dozor", ("Dozor", "Dozor"), ("Tu aliado viene a ayudarte", "Your ally comes to help"),
     "ui/icon_dozor"),
]
ROW_STEP = 160
ROW_COUNT = len(SHOP_ROWS)
VISIBLE_ROWS = 5
LIST_TRAVEL = (ROW_COUNT - VISIBLE_ROWS) * ROW_STEP


def level_bar(name, pos):
    return board(name, pos, (320, 48), "ui/bar_frame", [
        obj("Fill", (0, 0), [sprite_image((300, 28), "ui/bar_fill:gold", fillMethod=1, fillAmount=0)]),
    ])


def shop_row(i, row):
    stem, Stem, names, blurb, icon_sprite = row
    # Rows sit one step apart; the list starts scrolled to its top, `LIST_TRAVEL` below.
    y = (VISIBLE_ROWS - 1) / 2 * ROW_STEP - i * ROW_STEP + LIST_TRAVEL
    kids = [
        icon("Icon", (-618, 2), icon_sprite, 100),
        label("Name", (-300, 28), names[0], names[1], 50, INK, "#00000000", align=0, width=400),
        # Same left edge as the name; as wide as the gap before the price allows.
        label("Blurb", (-270, -30), blurb[0], blurb[1], 30, SHADOW, "#00000000", align=0, width=460),
    ]
    buy = button("Buy", (510, 0), (240, 124), "ui/button_green",
                 [call("Canvas/PanelShop", "upgrade" + Stem, "CtrlArmy")], "COMPRAR", "BUY", 40, sound=None)
    if stem == "lives":
        kids += [
            level_bar("Bar", (150, -30)),
            obj("Price", (200, 28), [text("5.000", 48, PRICE, INK, align=2)]),
            coin("Coin", (260, 28), 50),
        ]
    else:
        kids += [
            obj("Lock", (150, 0), None, [
                icon("Padlock", (-110, 4), "ui/icon_lock", 84),
                obj("UnlockPrice", (50, 0), [text("", 52, PRICE, INK, align=2)]),
                coin("Coin", (110, 0), 54),
            ]),
            obj("Group", (0, 0), None, [
                level_bar("Bar", (150, -30)),
                obj("Price", (200, 28), [text("", 48, PRICE, INK, align=2)]),
                coin("Coin", (260, 28), 50),
            ], active=False),
        ]
    kids.append(buy)
    return board(Stem, (0, y), (1360, 146), "ui/row", kids)


def shop_fields():
    f = {
        "type": "CtrlArmy",
        "buttonUpgrade": "purchase",
        "buttonWrong": "error",
        "miScroll": "Canvas/PanelShop/List",
        "coinsTextValue": "Canvas/PanelShop/Board/Coins/Value",
        "mainCoinText": "Canvas/Coins/Box/Value",
        "panelAyuda": "Canvas/PanelShop/PanelAyuda",
        "panelAyudaEn": "Canvas/PanelShop/PanelAyudaEn",
        "efectoMejora": "menu/fx_mejora",
        "livesUpgradePrice": "Canvas/PanelShop/List/Rows/Lives/Price",
        "baseMoneyLives": "Canvas/PanelShop/List/Rows/Lives/Coin",
        "fillBarLives": "Canvas/PanelShop/List/Rows/Lives/Bar/Fill",
    }
    for stem, Stem, *_ in SHOP_ROWS[1:]:
        at = "Canvas/PanelShop/List/Rows/" + Stem + "/"
        f[stem + "UnlockPrice"] = at + "Lock/UnlockPrice"
        f[stem + "UpgradePrice"] = at + "Group/Price"
        f["candado" + Stem] = at + "Lock"
        f["grupoMejora" + Stem] = at + "Group"
        f["baseMoney" + Stem] = at + "Group/Coin"
        f["fillBar" + Stem] = at + "Group/Bar/Fill"
    return f


def help_panel(name, english):
    if english:
        heading = "HOW THE SHOP WORKS"
        lines = ("Spend the coins you win in battle on power-ups. "
                 "First unlock a power-up, then upgrade it up to five levels: "
                 "every level lasts longer or hits harder.\n\n"
                 "Unlock Devudi the bird: he brings you the item box!")
        ok = "GOT IT!"
    else:
        heading = "CÓMO FUNCIONA LA TIENDA"
        lines = ("Gasta en potenciadores las monedas que ganas en batalla. "
                 "Primero desbloquea un potenciador y luego mejóralo hasta cinco niveles: "
                 "cada nivel dura más o golpea más fuerte.\n\n"
                 "¡Desbloquea a Devudi, el pájaro que te trae la caja de objetos!")
        ok = "¡ENTENDIDO!"
    return obj(name, (0, 0), [{"type": "ObjectSwitch"}], [
        dim(),
        board("Board", (0, -20), (1200, 660), "ui/panel", [
            board("Heading", (0, 320), (900, 110), "ui/banner", [obj("Text", (0, 10), [text(heading, 54, CREAM, INK)])]),
            icon("Bird", (-480, 222), "ui/icon_bird", 110),
            icon("Coin", (480, 222), "ui/coin", 90),
            obj("Text", (0, -10), [text(lines, 38, INK, "#00000000", width=960)]),
            button("Ok", (0, -240), (380, 120), "ui/button_green",
                   [call("Canvas/PanelShop/" + name, "hide", "ObjectSwitch")], ok, ok, 48),
        ]),
        back("Canvas/PanelShop/" + name + "/Board/Ok"),
    ], active=False)


def arrow(name, pointing_up):
    """A chunky pixel arrow from stacked bars."""
    bars = []
    for k, width in enumerate((12, 28, 44, 60)):
        y = (18 - k * 12) if pointing_up else (-18 + k * 12)
        bars.append(obj("Bar%d" % k, (0, y + 4), [image((width, 12), INK)]))
    return obj(name, (0, 0), None, bars)


def shop_panel():
    rows = [shop_row(i, r) for i, r in enumerate(SHOP_ROWS)]
    band = (VISIBLE_ROWS - 1) / 2 * ROW_STEP + 10
    return obj("PanelShop", (0, 0), [shop_fields(), {"type": "ObjectSwitch"}], [
        dim(),
        board("Board", (0, -20), (1640, 1000), "ui/panel", [
            board("Title", (0, 480), (560, 120), "ui/banner", [label("Text", (0, 10), "TIENDA", "SHOP", 72, CREAM, INK)]),
            counter("Coins", (560, 410), 320),
            button("Help", (-700, 425), (120, 126), "ui/round_button",
                   [call("Canvas/PanelShop", "activaAyuda", "CtrlArmy")], "?", "?", 64),
        ]),
        close_button("Close", CLOSE_POS, [call("Canvas/PanelShop", "desactivaTienda", "CtrlArmy")]),
        obj("List", (-60, -60), [
            {"type": "ScrollBar", "value": 1, "content": "Canvas/PanelShop/List/Rows", "contentTravel": -LIST_TRAVEL},
            {"type": "RecorteLista", "content": "Canvas/PanelShop/List/Rows", "arriba": band, "abajo": -band},
            {"type": "DesplazaLista", "barra": "Canvas/PanelShop/List", "paso": ROW_STEP / LIST_TRAVEL},
        ], [obj("Rows", (0, -LIST_TRAVEL), None, rows)]),
        button("Up", (700, 150), (120, 126), "ui/round_button",
               [call("Canvas/PanelShop/List", "sube", "DesplazaLista")], children=[arrow("Arrow", True)]),
        button("Down", (700, -270), (120, 126), "ui/round_button",
               [call("Canvas/PanelShop/List", "baja", "DesplazaLista")], children=[arrow("Arrow", False)]),
        help_panel("PanelAyuda", False),
        help_panel("PanelAyudaEn", True),
        back("Canvas/PanelShop/Close"),  # after the help panels: an open help closes first
    ], active=False)


# ---------------------------------------------------------------- quests

BOSSES = [
    # menu button, op, display name, start wave, portrait sprite and its size on the cards
    ("Joe", "bomberJoe", "Vavada Vad", 1, "boss/vavada:idle", (190, 212)),
    ("Jack", "uglyJack", "Div Eded Evoz", 16, "boss/divededevoz:idle", (160, 214)),
    ("Bill", "billBrain", "Rodiv-Ired", 32, "boss/rodiv_cockpit:whole", (200, 191)),
    ("Bony", "badBony", "Rov-Ezer", 48, "boss/rovezer:idle", (184, 213)),
]


def quest_slot(n, y):
    return board("Slot%d" % n, (-60, y), (1300, 230), "ui/row", [
        icon("Star", (-596, 0), "ui/star:full", 96),
        obj("Text", (-80, 0), [text("", 44, INK, "#00000000", width=720)]),
        button("Confirm", (480, 0), (280, 160), "ui/button_green",
               [call("Canvas/PanelQuests", "confirmaCompletada%d" % n, "CtrlQuestState")],
               "COBRAR", "CLAIM", 42, sound=None, active=False, label_pos=(0, 26), children=[
                   icon("Check", (-140, 70), "ui/icon_check", 90),
                   coin("Coin", (-50, -34), 50),
                   obj("Amount", (30, -34), [text("200", 44, GOLD_L, INK)]),
               ]),
    ])


def quest_panel():
    fields = {
        "type": "CtrlQuestState",
        "coinsTextValue": "Canvas/PanelQuests/Board/Coins/Value",
        "sherrifTask": "Canvas/PanelQuests/Board/Title/Text",
        "target": "Canvas/PanelQuests/Board/Boss/Heading",
        "efectoCompletada": "menu/fx_completada",
        "efectoMonedas": "menu/fx_monedas",
        "textoMision1": "Canvas/PanelQuests/Board/Slot1/Text",
        "textoMision2": "Canvas/PanelQuests/Board/Slot2/Text",
        "textoObjetivo": "Canvas/PanelQuests/Board/Boss/Text",
        "butonCompletada1": "Canvas/PanelQuests/Board/Slot1/Confirm",
        "butonCompletada2": "Canvas/PanelQuests/Board/Slot2/Confirm",
        "completadaSFX": "quest_complete",
    }
    for key, *_ in BOSSES:
        fields["imagen" + key] = "Canvas/PanelQuests/Board/Boss/" + key
    badges = {"Joe": "vavada", "Jack": "divededevoz", "Bill": "rodiv", "Bony": "rovezer"}
    portraits = [icon(key, (520, 0), "ui/boss_portrait:" + badges[key], 150, active=False) for key, *_ in BOSSES]
    return obj("PanelQuests", (0, 0), [fields, {"type": "ObjectSwitch"}], [
        dim(),
        board("Board", (0, -20), (1640, 1000), "ui/panel", [
            board("Title", (0, 480), (760, 120), "ui/banner", [obj("Text", (0, 10), [text("", 64, CREAM, INK)])]),
            counter("Coins", (560, 400), 320),
            icon("Badge", (-650, 400), "ui/icon_quests", 110),
            quest_slot(1, 200),
            quest_slot(2, -50),
            board("Boss", (-60, -310), (1300, 190), "ui/panel_dark", [
                # The heading and the objective start at the same left edge.
                obj("Heading", (-300, 50), [text("", 46, GOLD, INK, align=0, width=600)]),
                obj("Text", (-250, -30), [text("", 42, CREAM, INK, align=0, width=700)]),
            ] + portraits),
        ]),
        close_button("Close", CLOSE_POS,
                     [call("Menu", "cierraQuests", "TempMenu"), call("Canvas/PanelQuests", "hide", "ObjectSwitch")]),
        back("Canvas/PanelQuests/Close"),
    ], active=False)


# ---------------------------------------------------------------- boss selection

def boss_panel(name, english):
    suffix = "En" if english else ""
    heading = "CHOOSE YOUR BOSS" if english else "ELIGE TU JEFE"
    hint = ("The next battle starts at the chapter of the boss you choose." if english
            else "La próxima batalla empieza en el capítulo del jefe elegido.")
    cards = []
    for i, (key, op, display, wave, sprite, (w, h)) in enumerate(BOSSES):
        caption = ("Wave %d" if english else "Ronda %d") % wave
        card = button(key + suffix, (-555 + i * 370, -10), (340, 470), "ui/panel", [call("Menu", op, "TempMenu")],
                      sound=None, active=False, children=[
                          obj("Portrait", (0, 60), [sprite_image((w, h), sprite)]),
                          obj("Name", (0, -105), [text(display, 40, INK, "#00000000", width=300)]),
                          board("Wave", (0, -175), (230, 70), "ui/banner",
                                [obj("Text", (0, 6), [text(caption, 34, CREAM, INK)])]),
                          # The chapter the next battle starts in keeps its check.
                          icon("Chosen", (140, 205), "ui/icon_confirm", 96, active=False),
                      ])
        card["components"].append({"type": "JefeElegido", "jefe": i + 1,
                                   "marca": "Canvas/PanelBoss%s/Board/%s%s/Chosen" % (suffix, key, suffix)})
        cards.append(card)
    return obj("PanelBoss" + suffix, (0, 0), [{"type": "ObjectSwitch"}], [
        dim(),
        board("Board", (0, -20), (1640, 880), "ui/panel_dark", [
            board("Title", (0, 420), (820, 120), "ui/banner", [obj("Text", (0, 10), [text(heading, 64, CREAM, INK)])]),
            obj("Hint", (0, -330), [text(hint, 36, GOLD_L, INK)]),
        ] + cards),
        close_button("Close", CLOSE_POS, [call("Canvas/PanelBoss" + suffix, "hide", "ObjectSwitch")]),
        back("Canvas/PanelBoss" + suffix + "/Close"),
    ], active=False)


# ---------------------------------------------------------------- leaving the game

def quit_panel():
    # The back button with nothing open asks this; No is the easy, green answer.
    return obj("PanelSalir", (0, 0), [{"type": "ObjectSwitch"}], [
        dim(),
        board("Board", (0, -10), (1000, 560), "ui/panel", [
            board("Title", (0, 270), (760, 120), "ui/banner",
                  [label("Text", (0, 10), "¿Salir del juego?", "Quit the game?", 64, CREAM, INK)]),
            icon("Icon", (-330, 70), "ui/icon_exit", 110),
            label("Hint", (60, 70), "Tu progreso ya está guardado.", "Your progress is already saved.", 40, INK,
                  "#00000000", width=620),
            button("Yes", (-220, -140), (380, 150), "ui/button_leather", [call("Menu", "quitaJuego", "TempMenu")],
                   "Sí", "Yes", 64, sound=None),
            button("No", (220, -140), (380, 150), "ui/button_green",
                   [call("Canvas/PanelSalir", "hide", "ObjectSwitch")], "No", "No", 64),
        ]),
        back("Canvas/PanelSalir/Board/No"),
    ], active=False)


# ---------------------------------------------------------------- the scene

def menu_fields():
    f = {
        "type": "TempMenu",
        "exit": "Canvas/Exit", "shop": "Canvas/Shop", "play": "Canvas/Play", "quests": "Canvas/Quests",
        "music": "Canvas/MusicButton", "sound": "Canvas/SoundButton", "coins": "Canvas/Coins",
        "bubble": "bubble",
        "coinsTextValue": "Canvas/Coins/Box/Value",
        "panelQuests": "Canvas/PanelQuests",
        "buttonMusicOff": "Canvas/MusicButton/Off",
        "buttonSfxOff": "Canvas/SoundButton/Off",
        "questCompletada": "Canvas/Quests/Completed",
        "bossButton": "Canvas/BossButton",
        "panelBoss": "Canvas/PanelBoss",
        "panelBossEn": "Canvas/PanelBossEn",
        "efectoSkull": "menu/fx_skull",
        "rewardButton": "Canvas/RewardButton",
        "rewardButtonOff": "Canvas/RewardOff",
        "efectoMonedas": "menu/fx_monedas",
        "efectoCompletada": "menu/fx_completada",
        "efectoMonedasSfx": "coins_count",
        "explosionSfx": "explosion",
    }
    f.update(reward_fields())
    for key, *_ in BOSSES:
        f["button" + key] = "Canvas/PanelBoss/Board/" + key
        f["button" + key + "En"] = "Canvas/PanelBossEn/Board/" + key + "En"
    return f


def scene():
    return {"objects": [
        obj("Main Camera", (0, 0), [{"type": "Camera", "orthographicSize": 5, "background": "#2a1e2e"}]),
        obj("Estado", None, [{"type": "EstadoJuego"}, {"type": "EstadoQuest"}]),
        obj("SoundManager", None, [{
            "type": "SoundManager", "sourceSfx": "SoundManager/Sfx", "sourceMusic": "SoundManager/Music",
            "audioMenuButton": "click", "bgmInGame": "music_battle", "bgmInBoss": "music_boss",
            "bgmMenu": "music_menu", "bgmBonus": "music_bonus",
        }], [
            obj("Music", None, [{"type": "AudioSource", "loop": True}]),
            obj("Sfx", None, [{"type": "AudioSource"}]),
        ]),
        obj("TimeManager", None, [{"type": "TimeManager"}]),
        obj("Menu", None, [menu_fields(), {"type": "PreguntaSalir", "pregunta": "Canvas/PanelSalir"}]),
        obj("Canvas", None, [{"type": "Canvas", "sortOrder": 0}], [
            obj("Background", (0, 0), [sprite_image((1920, 1080), "menu/title_bg", raycastTarget=False, fullWidth=True)]),
            title(),
            *main_buttons(),
            reward_notice("PanelAviso", False),
            reward_notice("PanelAvisoEn", True),
            # Under the top bar: the coin counter stays in sight while the reward is paid.
            reward_stage(),
            *top_bar(),
            shop_panel(),
            quest_panel(),
            boss_panel("PanelBoss", False),
            boss_panel("PanelBossEn", True),
            quit_panel(),
        ]),
        # A save that failed, or saves again.
        {"template": "ui/aviso_guardado", "name": "AvisoGuardado"},
        # Over everything while the phone stands upright.
        {"template": "ui/aviso_giro", "name": "AvisoGiro"},
    ]}


def burst(name, **fields):
    c = {"type": "ParticleBurst", "sprite": "fx/dot"}
    c.update(fields)
    return {"name": name, "components": [c]}


# Effects on the canvas: sizes and speeds in canvas pixels.
EFFECTS = {
    "menu/fx_mejora": {"name": "FxMejora", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 26, "lifetime": 0.8, "speedMin": 250, "speedMax": 620,
         "direction": 90, "spread": 150, "gravity": [0, -900], "radius": 60,
         "startColor": GOLD_L, "endColor": [0.96, 0.72, 0.19, 0], "startSize": 26, "endSize": 6, "additive": True},
    ], "children": [burst("Stars", count=10, lifetime=0.6, speedMin=120, speedMax=300, spread=360,
                          gravity=[0, 0], startColor=CREAM, endColor=[1, 1, 1, 0], startSize=18, endSize=2,
                          additive=True)]},
    "menu/fx_skull": {"name": "FxSkull", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 44, "lifetime": 1.0, "speedMin": 160, "speedMax": 560,
         "direction": 90, "spread": 360, "gravity": [0, 260], "drag": 1.8, "radius": 70,
         "startColor": "#c0dc78", "endColor": [0.55, 0.42, 0.75, 0], "startSize": 70, "endSize": 20},
    ], "children": [burst("Sparks", count=18, lifetime=0.7, speedMin=300, speedMax=700, spread=360,
                          gravity=[0, -600], startColor="#ff3b2f", endColor=[1, 0.85, 0.4, 0], startSize=22,
                          endSize=6, additive=True)]},
    "menu/fx_completada": {"name": "FxCompletada", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 40, "lifetime": 1.0, "speedMin": 300, "speedMax": 800,
         "direction": 90, "spread": 120, "gravity": [0, -1100], "radius": 200,
         "startColor": "#ffe98a", "endColor": [0.85, 0.27, 0.23, 0], "startSize": 22, "endSize": 10},
    ]},
    "menu/fx_sombrero": {"name": "FxSombrero", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 34, "lifetime": 0.8, "speedMin": 220, "speedMax": 640,
         "direction": 90, "spread": 360, "gravity": [0, -700], "drag": 1.2, "radius": 90,
         "startColor": "#d29a5e", "endColor": [0.43, 0.24, 0.13, 0], "startSize": 40, "endSize": 10},
    ], "children": [burst("Sparks", count=16, lifetime=0.5, speedMin=300, speedMax=760, spread=360,
                          gravity=[0, 0], startColor="#fff4da", endColor=[1, 0.91, 0.54, 0], startSize=20,
                          endSize=4, additive=True)]},
    "menu/fx_monedas": {"name": "FxMonedas", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 22, "lifetime": 0.9, "speedMin": 200, "speedMax": 520,
         "direction": 90, "spread": 100, "gravity": [0, -1200], "radius": 20,
         "startColor": GOLD, "endColor": [0.73, 0.47, 0.06, 0], "startSize": 30, "endSize": 14},
    ]},
}


def text_of(data, header):
    return header + json.dumps(data, ensure_ascii=False, indent=1) + "\n"


def outputs():
    note = "// Generated by menu/data/make_main_scene.py: edit the layout there.\n"
    yield "assets/scenes/MainScene.json", text_of(scene(), "// The menu scene: title screen, shop, quests, boss selection.\n" + note)
    for name, data in EFFECTS.items():
        yield "assets/templates/" + name + ".json", text_of(data, note)


def sync(outputs, script, argv):
    """Writes each (path, text) of `outputs` under the repository root, or with --check writes
    nothing and fails when a checked-in file differs from what `script` makes (the test suite runs
    it so, so the files never drift from their source)."""
    check = "--check" in argv
    stale = []
    for path, text in outputs:
        full = os.path.join(ROOT, path)
        if check:
            try:
                with open(full, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    for path in stale:
        print(path + ": not what " + script + " makes; edit the script and run it")
    return 1 if stale else 0


def main(argv):
    return sync(outputs(), "menu/data/make_main_scene.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
