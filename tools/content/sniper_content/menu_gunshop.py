"""The gun shop's content in the menu scene: the rifles on their turntable, the carousel that
slides them, the card with each rifle's name, price and rating bars, the arrows, the lock, the
buy button, the offer's countdown on the gun that carries it, and the two dialogs.

Everything a rifle shows comes from the one gun table (guns.py): its name, its price and the
bars worked out from how it fires. The shop's logic (`weaponselection`) sits on an object of
the stage, which is always active, so the offer counts down from the menu's start and on every
screen, and the shop starts on gun 1 each time the menu loads.
"""

from . import style
from . import guns
from .basics import euler, obj, ref, vec
from .hud import (BOTTOM, BOTTOM_RIGHT, CENTRE, GOLD, LEFT, RED, RIGHT, WHITE, entry_animation,
                  full_screen, image, label, picture, rect, text)
from .rifle_display import display_rifle, turntable as spun_turntable, turntable_pad_events

# Where the rifle turns, within the stage, and where the off-stage ones wait: out of the gun
# camera's sight on either side.
TURNTABLE_AT = (0.0, 0.33, 0.0)
OFF_STAGE = 2.6
# The rifles' bores reach about this far further forward than their stocks reach back: the
# model shifts back by it to turn about its middle. Previews show them at this scale.
MODEL_MIDDLE = 0.25
MODEL_SCALE = 0.8
SLIDE_SECONDS = 0.35
SPIN_DEGREES_PER_SECOND = 20
# Where on the screen a drag spins the rifle: over the stage, between the arrows.
TURNTABLE_PAD = ((0, 85), (640, 170))

CARD = "Card"
CARD_SIZE = (720, 190)
BAR_SIZE = (210, 16)
PIP, PIP_GAP = 18, 14
DIM = (0.2, 0.22, 0.2, 0.9)
CARD_COLOUR = (0.04, 0.06, 0.05, 0.85)
DIALOG_COLOUR = (0.08, 0.11, 0.09, 1)
BUTTON_GREEN = style.BUTTON


def _shop_button(name, call, anchor, position, size, caption, *, font=30, colour=BUTTON_GREEN,
                 active=True):
    return obj(name, active=active, components=[
        rect(anchor, position, size), image("panel", colour),
        {"type": "Button", "onClick": [call]}, text(caption, font)])


def _bar(name, caption, position):
    """A rating bar with its caption: a dim track and the gold fill the shop sets."""
    x, y = position
    return obj(name, components=[rect(LEFT, (x, y), (BAR_SIZE[0] + 120, 24))], children=[
        label(caption, LEFT, (0, 0), 20, WHITE, name="Caption", size=(110, 24)),
        obj("Track", components=[rect(LEFT, (116, 0), BAR_SIZE), picture("panel", DIM)],
            children=[obj("Fill", components=[
                {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
                 "sizeDelta": [0, 0, 0]},
                {"type": "Image", "sprite": "panel", "color": list(GOLD + (1,)),
                 "fillAmount": 1, "catchesPointers": False}])]),
    ])


def _card(first):
    """The card under the rifle: its name, lock, price or countdown, and the four bars."""
    bars = guns.rating_bars(first)
    columns = [(24, -2), (24, -42), (370, -2), (370, -42)]
    return obj(CARD, components=[rect(BOTTOM, (0, 132), CARD_SIZE), image("panel", CARD_COLOUR)],
               children=[
        label(first.name, LEFT, (24, 58), 40, GOLD, name="Name", size=(330, 52)),
        obj("Locked", active=False, components=[
            rect(LEFT, (290, 58), (120, 36)), picture("panel", RED + (0.95,))],
            children=[label("LOCKED", CENTRE, (0, 0), 20, WHITE, name="Caption")]),
        obj("Price", active=False, components=[rect(RIGHT, (-24, 58), (220, 48))], children=[
            obj("Icon", components=[rect(LEFT, (0, 0), (40, 40)), picture("coin")]),
            obj("Amount", components=[rect(LEFT, (50, 0), (170, 48)),
                                      text(str(first.price), 36, GOLD)]),
        ]),
        obj("Offer", active=False, components=[rect(RIGHT, (-24, 58), (230, 48))], children=[
            label("Free in", LEFT, (0, 0), 22, WHITE, name="Caption", size=(80, 30)),
            obj("Countdown", components=[rect(LEFT, (84, 0), (146, 48)),
                                         text("24:00:00", 34, GOLD)]),
        ]),
    ] + [_bar("Bar %d" % (k + 1), caption, columns[k])
         for k, (caption, _) in enumerate(bars)])


def _pips(panel):
    """One mark per rifle under the preview; the one on display lights up."""
    count = len(guns.GUNS)
    left = -(count - 1) * (PIP + PIP_GAP) / 2
    pips = []
    for k in range(count):
        pips.append(obj("Gun %d" % (k + 1), components=[
            rect(CENTRE, (round(left + k * (PIP + PIP_GAP)), 0), (PIP, PIP)),
            picture("panel", DIM)], children=[
            obj("Highlight", active=k == 0, components=[
                {"type": "RectTransform", "anchorMin": [0, 0, 0], "anchorMax": [1, 1, 0],
                 "sizeDelta": [4, 4, 0]}, picture("panel", GOLD + (1,))])]))
    return obj("Pips", components=[rect(BOTTOM, (0, 338), (400, PIP))], children=pips)


def _dialog(panel, name, title, message, buttons):
    """A dialog over the shop: a dark veil that keeps presses from the shop below, and a box
    that pops up with its buttons."""
    path = panel + "/" + name
    return obj(name, active=False, components=[
        full_screen(), image("panel", (0, 0, 0, 0.55)),
        entry_animation(path, scale=["Box"], fade=[""])], children=[
        obj("Box", components=[rect(CENTRE, (0, 0), (620, 300)), image("panel", DIALOG_COLOUR)],
            children=[
            label(title, CENTRE, (0, 95), 38, GOLD, name="Title", size=(580, 50)),
            label(message, CENTRE, (0, 25), 24, WHITE, name="Message", size=(580, 70)),
        ] + buttons),
    ])


def _close(panel, dialog):
    path = panel + "/" + dialog
    return {"target": ref(path), "component": "OnEnableUIAnimation", "method": "_Disable",
            "value": ref(path)}


def _shop_call(method, shop):
    return {"target": ref(shop), "component": "weaponselection", "method": method}


def gun_shop_content(panel, camera, stage):
    content = panel + "/Content"
    turntable = stage + "/Turntable"
    shop = stage + "/Shop"
    first = guns.GUNS[0]
    card = content + "/" + CARD

    models = []
    for k, gun in enumerate(guns.GUNS):
        # The carousel moves the holder; the model inside it lies across the view, and puts
        # itself together and fires each time it comes onto the turntable.
        holder = turntable + "/Rifle %d" % (k + 1)
        models.append(obj("Rifle %d" % (k + 1), active=k == 0, children=[
            display_rifle(gun, holder + "/Model", position=vec(-MODEL_MIDDLE * MODEL_SCALE, 0, 0),
                          rotation=euler(0, 90), scale=vec(MODEL_SCALE, MODEL_SCALE, MODEL_SCALE))]))
    tx, ty, tz = TURNTABLE_AT
    stage_objects = [
        spun_turntable(turntable, models, position=vec(tx, ty, tz),
                       auto_rate=SPIN_DEGREES_PER_SECOND),
        obj("Earlier", position=vec(tx - OFF_STAGE, ty, tz)),
        obj("Centre", position=vec(tx, ty, tz)),
        obj("Later", position=vec(tx + OFF_STAGE, ty, tz)),
        obj("Carousel", components=[{
            "type": "ScrollerScript",
            "BackWardPosiotion": ref(stage + "/Earlier"),
            "SelectedPosition": ref(stage + "/Centre"),
            "ForwardPosition": ref(stage + "/Later"),
            "Items": [ref(turntable + "/Rifle %d" % (k + 1)) for k in range(len(guns.GUNS))],
            "MoveDuration": SLIDE_SECONDS,
            "cube": ref(turntable)}]),
    ]

    entries = []
    for k, gun in enumerate(guns.GUNS):
        fills = [fill for _, fill in guns.rating_bars(gun)]
        entries.append({
            "gunPrize": gun.price, "islocked": k != 0, "sniperName": gun.name,
            "fireRate": fills[0], "accuracy": fills[1], "damage": fills[2], "range": fills[3],
            "showTimer": k + 1 == guns.DAILY_OFFER_GUN})
    bar = card + "/Bar %d/Track/Fill:Image"
    stage_objects.append(obj("Shop", components=[{
        "type": "weaponselection",
        "totalGuns": entries,
        "buyButton": ref(content + "/BuyWeapons"),
        "nextButon": ref(panel + "/GunSelectionToModeSelection"),
        "lockedobject": ref(card + "/Locked"),
        "coinsTextPurchase": ref(card + "/Price/Amount:Text"),
        "coinsPanelBuy": ref(card + "/Price"),
        "timerPanelBuy": ref(card + "/Offer"),
        "buyConfirmation": ref(panel + "/BuyConfirmation"),
        "notEnoughCoins": ref(panel + "/NotEnoughCoins"),
        "gunScroller": ref(stage + "/Carousel:ScrollerScript"),
        "sniperNameText": ref(card + "/Name:Text"),
        "fireRateSlider": ref(bar % 1),
        "accuracySlider": ref(bar % 2),
        "damageSlider": ref(bar % 3),
        "rangeSlider": ref(bar % 4),
        "TimerText": ref(card + "/Offer/Countdown:Text"),
        "selection": [ref(content + "/Pips/Gun %d/Highlight" % (k + 1))
                      for k in range(len(guns.GUNS))]}]))

    pad_at, pad_size = TURNTABLE_PAD
    pad = obj("Turntable Pad", components=[
        rect(CENTRE, pad_at, pad_size),
        dict([("type", "Button")] + list(turntable_pad_events(turntable).items()))])
    children = [
        # First, so the arrows and the card lie over it.
        pad,
        _shop_button("ChnageGunPrevious", _shop_call("ChnageGunPrevious", shop), CENTRE,
                     (-400, 60), (90, 110), "<", font=56),
        _shop_button("ChangeGunNext", _shop_call("ChangeGunNext", shop), CENTRE, (400, 60),
                     (90, 110), ">", font=56),
        _pips(content),
        _card(first),
        _shop_button("BuyWeapons", _shop_call("BuyWeapons", shop), BOTTOM_RIGHT, (-40, 40),
                     (260, 80), "Buy", colour=GOLD + (1,), active=False),
    ]
    dialogs = [
        _dialog(panel, "BuyConfirmation", "Buy this rifle?",
                "The price comes off your coins.", [
                    _shop_button("BuyConfirm", _shop_call("BuyConfirm", shop), CENTRE,
                                 (-120, -85), (200, 70), "Buy", colour=GOLD + (1,)),
                    _shop_button("BuyConfirmationClose",
                                 _close(panel, "BuyConfirmation"), CENTRE, (120, -85),
                                 (200, 70), "Not now")]),
        _dialog(panel, "NotEnoughCoins", "Not enough coins",
                "Win levels to earn coins for this rifle.", [
                    _shop_button("NotEnoughCoinsClose", _close(panel, "NotEnoughCoins"),
                                 CENTRE, (0, -85), (200, 70), "OK")]),
    ]
    return {"children": children, "dialogs": dialogs, "stage": stage_objects}
