#!/usr/bin/env python3
"""Writes assets/scenes/MainScene.json and the menu's effect templates.

The menu scene is big and regular (seven shop rows, two boss menus, paired labels), so it is
generated: edit the layout here and run `python3 menu/data/make_main_scene.py` from the
repository root. Canvas positions are pixels of the 1920 x 1080 canvas, origin at the centre,
y up; children are placed relative to their parent.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Colours (the art guide's palette).
INK = "#2b1b17"
SHADOW = "#4d302a"
WOOD_L, WOOD, WOOD_D = "#d29a5e", "#a7663a", "#6e3c22"
PARCH, PARCH_D = "#f7e8c4", "#dcbf86"
GOLD_L, GOLD, GOLD_D = "#ffe98a", "#f6b730", "#b9780f"
RED, RED_D = "#d9443a", "#922621"
CREAM = "#fff4da"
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


def plate(name, pos, size, face, border=INK, bw=6, shade=None, children=None, components=None, active=True):
    """A framed board: dark border, coloured face, a lighter band on top and a shadow below."""
    w, h = size
    kids = [
        obj("Face", (0, 0), [image((w - 2 * bw, h - 2 * bw), face)]),
        obj("Shine", (0, h / 2 - bw - h * 0.12), [image((w - 2 * bw - 8, h * 0.16), "#ffffff38")]),
        obj("Shade", (0, -h / 2 + bw + h * 0.08), [image((w - 2 * bw, h * 0.12), shade or "#00000030")]),
    ]
    comps = [image(size, border)] + (components or [])
    return obj(name, pos, comps, kids + (children or []), active)


def button(name, pos, size, face, calls, es=None, en=None, font=64, sound="click", volume=0.05, children=None,
           active=True, color=CREAM):
    b = {"type": "Button", "onClick": calls}
    if sound:
        b["clickSound"] = sound
        b["clickVolume"] = volume
    kids = []
    if es is not None:
        kids.append(label("Label", (0, 2), es, en, font, color))
    return plate(name, pos, size, face, components=[b], children=kids + (children or []), active=active)


def call(target, op, component=None, arg=None):
    c = {"target": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def coin(name, pos, size=56):
    """A gold coin drawn from squares: rim, face and a shine."""
    return obj(name, pos, [image((size, size), GOLD_D)], [
        obj("Face", (0, 0), [image((size - 10, size - 10), GOLD)]),
        obj("Mark", (0, 0), [text("$", size * 0.62, GOLD_L, GOLD_D)]),
    ])


def dim(name="Dim"):
    # Covers the menu behind a panel and catches its taps.
    return obj(name, (0, 0), [image((1920, 1080), "#120a14b8")])


# ---------------------------------------------------------------- the main screen

def title():
    return obj("Title", (0, 372), None, [
        obj("Rope1", (-430, 130), [image((10, 120), WOOD_D)]),
        obj("Rope2", (430, 130), [image((10, 120), WOOD_D)]),
        plate("Sign", (0, 0), (1180, 230), WOOD, shade="#00000040", bw=8, children=[
            obj("Plank", (0, 0), [image((1120, 8), WOOD_D)]),
            obj("Nail1", (-545, 80), [image((18, 18), METAL_D)]),
            obj("Nail2", (545, 80), [image((18, 18), METAL_D)]),
            obj("Nail3", (-545, -80), [image((18, 18), METAL_D)]),
            obj("Nail4", (545, -80), [image((18, 18), METAL_D)]),
            obj("Text", (0, 8), [text("WESTERN DEFENSE", 124, GOLD, INK)]),
        ]),
        plate("Ribbon", (0, -150), (620, 70), RED, bw=5, children=[
            label("Text", (0, 0), "¡Defiende el saloon!", "Defend the saloon!", 40, CREAM),
        ]),
    ])


def top_bar():
    return [
        button("Exit", (-870, 470), (120, 110), RED, [call("Menu", "quitaJuego", "TempMenu")], "X", "X", 72,
               sound=None, active=False),
        obj("Coins", (-600, 470), [image((340, 100), INK + "c0")], [
            coin("Icon", (-120, 0), 70),
            obj("Value", (30, 0), [text("0", 60, GOLD_L, INK, align=1)]),
        ], active=False),
        button("SoundButton", (650, 470), (230, 110), DENIM, [call("Menu", "muteSfx", "TempMenu")],
               "SONIDO", "SOUND", 40, active=False, children=[
                   obj("Off", (0, 0), [image((218, 98), "#1d1a33a0")], [
                       obj("Bar", (0, 0), [image((190, 14), RED)]),
                       obj("Text", (0, 0), [text("OFF", 44, RED, INK)]),
                   ], active=False)]),
        button("MusicButton", (870, 470), (230, 110), DENIM, [call("Menu", "muteMusic", "TempMenu")],
               "MÚSICA", "MUSIC", 40, active=False, children=[
                   obj("Off", (0, 0), [image((218, 98), "#1d1a33a0")], [
                       obj("Bar", (0, 0), [image((190, 14), RED)]),
                       obj("Text", (0, 0), [text("OFF", 44, RED, INK)]),
                   ], active=False)]),
    ]


def main_buttons():
    return [
        button("Play", (0, -95), (600, 200), RED, [call("Menu", "cargaJuego", "TempMenu")], "¡A JUGAR!", "PLAY!",
               100, sound=None, active=False, children=[
                   obj("Star1", (-250, 0), [text("★", 64, GOLD_L, INK)]),
                   obj("Star2", (250, 0), [text("★", 64, GOLD_L, INK)]),
               ]),
        button("Shop", (-560, -330), (420, 160), WOOD, [call("Canvas/PanelShop", "show", "ObjectSwitch")],
               "TIENDA", "SHOP", 66, sound=None, active=False, children=[coin("Coin", (-160, 0), 56)]),
        button("Quests", (560, -330), (420, 160), WOOD,
               [call("Canvas/PanelQuests", "show", "ObjectSwitch"), call("Menu", "abreQuests", "TempMenu")],
               "TAREAS", "TASKS", 66, active=False, children=[
                   obj("Star", (-160, 0), [text("★", 60, GOLD, INK)]),
                   obj("Completed", (185, 62), [image((76, 76), INK)], [
                       obj("Face", (0, 0), [image((64, 64), RED)]),
                       obj("Text", (0, 2), [text("!", 58, CREAM, INK)]),
                   ], active=False),
               ]),
        button("BossButton", (0, -330), (380, 140), VIOLET, [call("Menu", "abreBosses", "TempMenu")],
               "JEFES", "BOSSES", 60, active=False, children=[
                   obj("Skull", (-140, 0), [text("☠", 56, CREAM, INK)]),
               ]),
        # The daily reward: its inactive look is shown with the buttons; the active one when a reward is due.
        obj("RewardOff", (-800, 130), [image((170, 170), INK + "90")], [
            obj("Box", (0, 6), [image((110, 90), METAL_D)]),
            obj("Ribbon", (0, 6), [image((20, 90), METAL)]),
            obj("Lid", (0, 58), [image((126, 26), METAL)]),
            label("Label", (0, -66), "PREMIO", "REWARD", 30, METAL, INK),
        ], active=False),
        button("RewardButton", (-800, 130), (170, 170), GOLD, [], None, None, active=False, children=[
            obj("Box", (0, 6), [image((110, 90), RED)]),
            obj("Ribbon", (0, 6), [image((20, 90), GOLD_L)]),
            obj("Lid", (0, 58), [image((126, 26), RED_D)]),
            label("Label", (0, -66), "PREMIO", "REWARD", 30, CREAM, INK),
        ]),
    ]


# ---------------------------------------------------------------- shop

SHOP_ROWS = [
    # stem, Stem, names (es, en), what it does (es, en), icon colour, icon glyph, op
    ("lives", "Lives", ("Vidas", "Lives"), ("Empieza cada partida con más vidas", "Start every battle with more lives"),
     RED, "♥"),
    ("bird", "Bird", ("Devudi", "Devudi"), ("El pájaro que trae la caja de objetos", "The bird that brings the item box"),
     DENIM, "»"),
    ("gatling", "Gatling", ("Ametralladora", "Gatling"), ("Dispara sin parar unos segundos", "Fires nonstop for a few seconds"),
     METAL_D, "≡"),
    ("shield", "Shield", ("Escudo", "Shield"), ("Para los disparos enemigos", "Stops the enemies' shots"),
     LEAF_D, "◆"),
    ("tnt", "Tnt", ("Dinamita", "TNT"), ("Explota varios puntos a la vez", "Blows up several points at once"),
     RED_D, "!"),
    ("tormenta", "Tormenta", ("Tormenta", "Storm"), ("Rayos sobre todos los zombis", "Lightning on every zombie"),
     VIOLET, "≈"),
    ("dozor", "Dozor", ("Dozor", "Dozor"), ("Tu aliado viene a ayudarte", "Your ally comes to help"),
     WOOD_D, "☺"),
]
ROW_STEP = 160
ROW_COUNT = len(SHOP_ROWS)
VISIBLE_ROWS = 5
LIST_TRAVEL = (ROW_COUNT - VISIBLE_ROWS) * ROW_STEP


def level_bar(name, pos):
    return obj(name, pos, [image((300, 34), INK)], [
        obj("Back", (0, 0), [image((290, 24), SHADOW)]),
        obj("Fill", (0, 0), [image((290, 24), GOLD, fillMethod=1, fillAmount=0)]),
        obj("Pip1", (-72, 0), [image((4, 24), INK + "90")]),
        obj("Pip2", (0, 0), [image((4, 24), INK + "90")]),
        obj("Pip3", (72, 0), [image((4, 24), INK + "90")]),
    ])


def shop_row(i, row):
    stem, Stem, names, blurb, icon_colour, glyph = row
    # Rows sit one step apart; the list starts scrolled to its top, `LIST_TRAVEL` below.
    y = (VISIBLE_ROWS - 1) / 2 * ROW_STEP - i * ROW_STEP + LIST_TRAVEL
    kids = [
        obj("Icon", (-520, 0), [image((120, 120), INK)], [
            obj("Face", (0, 0), [image((108, 108), icon_colour)]),
            obj("Glyph", (0, 0), [text(glyph, 76, CREAM, INK)]),
        ]),
        label("Name", (-250, 30), names[0], names[1], 50, INK, "#00000000", align=0, width=380),
        label("Blurb", (-250, -28), blurb[0], blurb[1], 26, SHADOW, "#00000000", align=0, width=380),
    ]
    buy = button("Buy", (470, 0), (230, 110), LEAF, [call("Canvas/PanelShop", "upgrade" + Stem, "CtrlArmy")],
                 "COMPRAR", "BUY", 40, sound=None)
    if stem == "lives":
        kids += [
            level_bar("Bar", (130, -30)),
            obj("Price", (170, 30), [text("5.000", 48, GOLD_L, INK, align=2)]),
            coin("Coin", (230, 30), 46),
        ]
    else:
        kids += [
            obj("Lock", (130, 0), None, [
                obj("Padlock", (-115, 0), [image((60, 46), METAL_D)], [
                    obj("Shackle", (0, 34), [image((40, 26), METAL)]),
                    obj("Hole", (0, 0), [image((10, 18), INK)]),
                ]),
                obj("UnlockPrice", (40, 0), [text("", 48, GOLD_L, INK, align=2)]),
                coin("Coin", (100, 0), 46),
            ]),
            obj("Group", (0, 0), None, [
                level_bar("Bar", (130, -30)),
                obj("Price", (170, 30), [text("", 48, GOLD_L, INK, align=2)]),
                coin("Coin", (230, 30), 46),
            ], active=False),
        ]
    kids.append(buy)
    return plate(Stem, (0, y), (1280, 146), PARCH, border=WOOD_D, bw=5, shade="#00000018", children=kids)


def shop_fields():
    f = {
        "type": "CtrlArmy",
        "buttonUpgrade": "purchase",
        "buttonWrong": "error",
        "miScroll": "Canvas/PanelShop/List",
        "coinsTextValue": "Canvas/PanelShop/Board/Coins/Value",
        "mainCoinText": "Canvas/Coins/Value",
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
        lines = ("Spend the coins you win in battle on power-ups.\n"
                 "First unlock a power-up, then upgrade it up to five levels:\n"
                 "every level lasts longer or hits harder.\n"
                 "Unlock Devudi the bird: he brings you the item box!")
        ok = "GOT IT!"
    else:
        heading = "CÓMO FUNCIONA LA TIENDA"
        lines = ("Gasta las monedas que ganas en batalla en potenciadores.\n"
                 "Primero desbloquea un potenciador y luego mejóralo hasta cinco niveles:\n"
                 "cada nivel dura más o golpea más fuerte.\n"
                 "¡Desbloquea a Devudi, el pájaro que te trae la caja de objetos!")
        ok = "¡ENTENDIDO!"
    return obj(name, (0, 0), [{"type": "ObjectSwitch"}], [
        dim(),
        plate("Board", (0, 0), (1180, 640), PARCH, border=WOOD_D, bw=10, children=[
            obj("Heading", (0, 240), [text(heading, 62, RED_D, "#00000000")]),
            obj("Text", (0, 30), [text(lines, 38, INK, "#00000000", width=1040)]),
            button("Ok", (0, -230), (360, 110), LEAF, [call("Canvas/PanelShop/" + name, "hide", "ObjectSwitch")],
                   ok, ok, 48),
        ]),
    ], active=False)


def shop_panel():
    rows = [shop_row(i, r) for i, r in enumerate(SHOP_ROWS)]
    band = (VISIBLE_ROWS - 1) / 2 * ROW_STEP + 10
    return obj("PanelShop", (0, 0), [shop_fields(), {"type": "ObjectSwitch"}], [
        dim(),
        plate("Board", (0, -10), (1560, 1040), WOOD, bw=10, shade="#00000040", children=[
            obj("Inset", (0, -40), [image((1420, 850), WOOD_D)]),
            label("Title", (0, 448), "TIENDA", "SHOP", 86, GOLD, INK),
            obj("Coins", (540, 448), [image((300, 84), INK + "c0")], [
                coin("Icon", (-105, 0), 60),
                obj("Value", (30, 0), [text("0", 52, GOLD_L, INK)]),
            ]),
            button("Help", (-700, 448), (100, 100), DENIM, [call("Canvas/PanelShop", "activaAyuda", "CtrlArmy")],
                   "?", "?", 70),
            button("Close", (720, 448), (100, 100), RED, [call("Canvas/PanelShop", "desactivaTienda", "CtrlArmy")],
                   "X", "X", 64),
        ]),
        obj("List", (-50, -40), [
            {"type": "ScrollBar", "value": 1, "content": "Canvas/PanelShop/List/Rows", "contentTravel": -LIST_TRAVEL},
            {"type": "RecorteLista", "content": "Canvas/PanelShop/List/Rows", "arriba": band, "abajo": -band},
            {"type": "DesplazaLista", "barra": "Canvas/PanelShop/List", "paso": ROW_STEP / LIST_TRAVEL},
        ], [obj("Rows", (0, -LIST_TRAVEL), None, rows)]),
        button("Up", (700, 210), (90, 200), WOOD_L, [call("Canvas/PanelShop/List", "sube", "DesplazaLista")],
               "▲", "▲", 56, color=INK),
        button("Down", (700, -290), (90, 200), WOOD_L, [call("Canvas/PanelShop/List", "baja", "DesplazaLista")],
               "▼", "▼", 56, color=INK),
        help_panel("PanelAyuda", False),
        help_panel("PanelAyudaEn", True),
    ], active=False)


# ---------------------------------------------------------------- quests

BOSSES = [
    # menu button, op, display name, start wave, portrait colours
    ("Joe", "bomberJoe", "Vavada Vad", 1, RED_D),
    ("Jack", "uglyJack", "Div Eded Evoz", 16, DENIM_D),
    ("Bill", "billBrain", "Rodiv-Ired", 32, LEAF_D),
    ("Bony", "badBony", "Rov-Ezer", 48, NIGHT),
]


def portrait(name, pos, colour, size=170, active=True):
    return obj(name, pos, [image((size, size), INK)], [
        obj("Face", (0, 0), [image((size - 14, size - 14), colour)]),
        obj("EyeL", (-size * 0.18, size * 0.08), [image((size * 0.16, size * 0.16), "#ff3b2f")]),
        obj("EyeR", (size * 0.18, size * 0.08), [image((size * 0.16, size * 0.16), "#ff3b2f")]),
        obj("Mouth", (0, -size * 0.22), [image((size * 0.5, size * 0.08), INK)]),
        obj("Hat", (0, size * 0.42), [image((size * 1.05, size * 0.14), INK)]),
    ], active=active)


def quest_slot(n, y):
    return plate("Slot%d" % n, (-110, y), (1040, 230), PARCH, border=WOOD_D, bw=6, shade="#00000018", children=[
        obj("Pin", (-500, 95), [image((22, 22), RED_D)]),
        obj("Number", (-440, 0), [text("★", 72, GOLD_D, INK)]),
        obj("Text", (30, 0), [text("", 44, INK, "#00000000", width=820)]),
        button("Confirm", (560, 0), (300, 150), LEAF,
               [call("Canvas/PanelQuests", "confirmaCompletada%d" % n, "CtrlQuestState")],
               "COBRAR\n200", "CLAIM\n200", 44, sound=None, active=False, children=[
                   obj("Done", (-120, 52), [image((64, 64), INK)], [
                       obj("Face", (0, 0), [image((52, 52), GOLD)]),
                       obj("Text", (0, 2), [text("★", 44, CREAM, INK)]),
                   ]),
               ]),
    ])


def quest_panel():
    fields = {
        "type": "CtrlQuestState",
        "coinsTextValue": "Canvas/PanelQuests/Board/Coins/Value",
        "sherrifTask": "Canvas/PanelQuests/Board/Title",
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
    return obj("PanelQuests", (0, 0), [fields, {"type": "ObjectSwitch"}], [
        dim(),
        plate("Board", (0, -10), (1560, 1000), WOOD, bw=10, shade="#00000040", children=[
            obj("Inset", (0, -40), [image((1420, 810), WOOD_D)]),
            obj("Badge", (-520, 425), [text("★", 90, GOLD, INK)]),
            obj("Title", (0, 425), [text("", 80, GOLD, INK)]),
            obj("Coins", (540, 425), [image((300, 84), INK + "c0")], [
                coin("Icon", (-105, 0), 60),
                obj("Value", (30, 0), [text("0", 52, GOLD_L, INK)]),
            ]),
            button("Close", (720, 425), (100, 100), RED,
                   [call("Menu", "cierraQuests", "TempMenu"), call("Canvas/PanelQuests", "hide", "ObjectSwitch")],
                   "X", "X", 64),
            quest_slot(1, 170),
            quest_slot(2, -100),
            plate("Boss", (0, -335), (1360, 170), "#3b2530", border=INK, bw=6, children=[
                obj("Heading", (-430, 40), [text("", 46, GOLD, INK)]),
                obj("Text", (-170, -20), [text("", 40, CREAM, INK, width=760)]),
            ] + [portrait(key, (560, 0), colour, 140, active=False) for key, _, _, _, colour in BOSSES]),
        ]),
    ], active=False)


# ---------------------------------------------------------------- boss selection

def boss_panel(name, english):
    suffix = "En" if english else ""
    heading = "CHOOSE YOUR BOSS" if english else "ELIGE TU JEFE"
    hint = ("The battle starts at the chapter of the boss you choose." if english
            else "La batalla empieza en el capítulo del jefe que elijas.")
    cards = []
    for i, (key, op, display, wave, colour) in enumerate(BOSSES):
        caption = ("Wave %d" if english else "Ronda %d") % wave
        cards.append(button(key + suffix, (-555 + i * 370, -20), (330, 460), PARCH, [call("Menu", op, "TempMenu")],
                            None, None, sound=None, active=False, children=[
                                portrait("Portrait", (0, 70), colour, 200),
                                obj("Name", (0, -90), [text(display, 40, INK, "#00000000", width=300)]),
                                obj("Wave", (0, -170), [text(caption, 38, RED_D, "#00000000")]),
                            ]))
    return obj("PanelBoss" + suffix, (0, 0), [{"type": "ObjectSwitch"}], [
        dim(),
        plate("Board", (0, -10), (1600, 860), VIOLET, bw=10, shade="#00000040", children=[
            obj("Inset", (0, -30), [image((1500, 650), NIGHT)]),
            obj("Title", (0, 360), [text(heading, 76, GOLD, INK)]),
            obj("Hint", (0, -330), [text(hint, 34, CREAM, INK)]),
            button("Close", (740, 360), (100, 100), RED, [call("Canvas/PanelBoss" + suffix, "hide", "ObjectSwitch")],
                   "X", "X", 64),
        ] + cards),
    ], active=False)


# ---------------------------------------------------------------- the scene

def menu_fields():
    f = {
        "type": "TempMenu",
        "exit": "Canvas/Exit", "shop": "Canvas/Shop", "play": "Canvas/Play", "quests": "Canvas/Quests",
        "music": "Canvas/MusicButton", "sound": "Canvas/SoundButton", "coins": "Canvas/Coins",
        "bubble": "bubble",
        "coinsTextValue": "Canvas/Coins/Value",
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
    for key, *_ in BOSSES:
        f["button" + key] = "Canvas/PanelBoss/Board/" + key
        f["button" + key + "En"] = "Canvas/PanelBossEn/Board/" + key + "En"
    return f


def scene():
    return {"objects": [
        obj("Main Camera", (0, 0), [{"type": "Camera", "orthographicSize": 5, "background": "#2a1e2e"}]),
        {"template": "town/backdrop", "name": "Town"},
        obj("Estado", None, [{"type": "EstadoJuego"}, {"type": "EstadoQuest"}]),
        obj("SoundManager", None, [{
            "type": "SoundManager", "sourceSfx": "SoundManager/Sfx", "sourceMusic": "SoundManager/Music",
            "audioMenuButton": "click", "bgmInGame": "music_battle", "bgmInBoss": "music_boss",
            "bgmMenu": "music_menu", "bgmBonus": "music_bonus",
        }], [
            obj("Music", None, [{"type": "AudioSource", "loop": True}]),
            obj("Sfx", None, [{"type": "AudioSource"}]),
        ]),
        obj("Menu", None, [menu_fields()]),
        obj("Canvas", None, [{"type": "Canvas", "sortOrder": 0}], [
            obj("Vignette", (0, -440), [image((1920, 200), "#1d1a3360", raycastTarget=False)]),
            title(),
            *top_bar(),
            *main_buttons(),
            shop_panel(),
            quest_panel(),
            boss_panel("PanelBoss", False),
            boss_panel("PanelBossEn", True),
        ]),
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
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 30, "lifetime": 0.9, "speedMin": 120, "speedMax": 420,
         "direction": 90, "spread": 360, "gravity": [0, 200], "drag": 1.5, "radius": 40,
         "startColor": "#8fb64c", "endColor": [0.55, 0.42, 0.75, 0], "startSize": 40, "endSize": 12},
    ]},
    "menu/fx_completada": {"name": "FxCompletada", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 40, "lifetime": 1.0, "speedMin": 300, "speedMax": 800,
         "direction": 90, "spread": 120, "gravity": [0, -1100], "radius": 200,
         "startColor": "#ffe98a", "endColor": [0.85, 0.27, 0.23, 0], "startSize": 22, "endSize": 10},
    ]},
    "menu/fx_monedas": {"name": "FxMonedas", "components": [
        {"type": "ParticleBurst", "sprite": "fx/dot", "count": 22, "lifetime": 0.9, "speedMin": 200, "speedMax": 520,
         "direction": 90, "spread": 100, "gravity": [0, -1200], "radius": 20,
         "startColor": GOLD, "endColor": [0.73, 0.47, 0.06, 0], "startSize": 30, "endSize": 14},
    ]},
}


def write(path, data, header):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(header)
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    note = "// Generated by menu/data/make_main_scene.py: edit the layout there.\n"
    write("assets/scenes/MainScene.json", scene(), "// The menu scene: title screen, shop, quests, boss selection.\n" + note)
    for name, data in EFFECTS.items():
        write("assets/templates/" + name + ".json", data, note)
