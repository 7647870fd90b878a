"""The ads and the consent question in the scenes.

Every scene carries an AdsManager object at the top: the first one of a run stays through
every later scene load, the copies the next scenes bring go at once, so a run started straight
in a level has its ads too. The menu also holds ConsentScript with its dialog on a canvas over
everything else (the start screen too), an entry of the settings panel that shows the dialog
again, and the panel that confirms the free coins of a rewarded video. The ads themselves are no scene content: the
ad client draws its house cards over the game.
"""

from .basics import obj, ref
from .hud import (BOTTOM, CENTRE, GOLD, WHITE, entry_animation, full_screen,
                  image, label, picture, rect, text)

CONSENT = "Consent"
CONSENT_CANVAS = "ConsentCanvas"
DIALOG = CONSENT_CANVAS + "/ConsentDialog"
PRIVACY_POLICY = "https://sniperridge.example.com/privacy"
REWARD_PANEL = "RewardComplete"

DIALOG_COLOUR = (0.1, 0.16, 0.12, 0.98)
BUTTON_COLOUR = (0.16, 0.36, 0.18, 0.95)

QUESTION = ("Sniper Ridge shows small ads for its own modes and rifles. May it use how you "
            "play (the levels you pick, the ads you watch) to choose which ones you see?\n"
            "Nothing is sent anywhere: the ads come with the game. You can change your answer "
            "later with Privacy in the settings.")


def ads_manager():
    return obj("AdsManager", components=[{"type": "AdsManager"}])


def consent_call(method):
    return {"target": ref(CONSENT), "component": "ConsentScript", "method": method}


def settings_entry():
    """The settings panel's way back to the question, in its row of other screens' entries."""
    return obj("ShowConsentDialog", components=[
        rect(CENTRE, (180, 0), (320, 56)), image("panel", BUTTON_COLOUR),
        {"type": "Button", "onClick": [consent_call("ShowConsentDialog")]},
        text("Privacy", 24)])


def _button(name, position, size, caption, colour=BUTTON_COLOUR, font=28):
    return obj(name, components=[rect(CENTRE, position, size), image("panel", colour),
                                 {"type": "Button", "onClick": [consent_call(name)]},
                                 text(caption, font)])


def consent_dialog():
    """The question in plain words, its three answers and the policy link. A veil keeps every
    press from the menu below while it is up."""
    box = obj("Box", components=[rect(CENTRE, (0, 0), (900, 470)), image("panel", DIALOG_COLOUR)],
              children=[
        label("Your data and the ads", CENTRE, (0, 180), 40, GOLD, name="Title", size=(840, 56)),
        label(QUESTION, CENTRE, (0, 55), 26, WHITE, name="Question", size=(820, 170)),
        _button("Yes", (-280, -90), (240, 76), "Yes"),
        _button("No", (0, -90), (240, 76), "No"),
        _button("Decline", (280, -90), (240, 76), "Ask me later", (0.3, 0.3, 0.3, 0.95)),
        _button("openPrivacyPolicy", (0, -180), (320, 56), "Read the privacy policy",
                (0, 0, 0, 0), 24),
    ])
    dialog = obj("ConsentDialog", active=False,
                 components=[full_screen(), image(None, (0, 0, 0, 0.7))], children=[box])
    return obj(CONSENT_CANVAS, components=[{"type": "Canvas", "sortOrder": 100}],
               children=[dialog])


def consent_objects():
    """After the menu's controller in the file: the question's frozen clock wins over the
    menu's start."""
    return [obj(CONSENT, components=[{"type": "ConsentScript", "PrivacyPolicy": PRIVACY_POLICY,
                                      "dialog": ref(DIALOG)}]),
            consent_dialog()]


def reward_panel(canvas):
    """The free coins' confirmation over the main menu, closed by its own button."""
    path = canvas + "/" + REWARD_PANEL
    close = {"target": ref(path), "component": "OnEnableUIAnimation", "method": "_Disable",
             "value": ref(path)}
    return obj(REWARD_PANEL, active=False, components=[
        full_screen(), image("panel", (0, 0, 0, 0.55)),
        entry_animation(path, scale=["Box"], fade=[""])], children=[
        obj("Box", components=[rect(CENTRE, (0, 0), (560, 300)), image("panel", DIALOG_COLOUR)],
            children=[
            label("Free coins", CENTRE, (0, 100), 38, GOLD, name="Title", size=(500, 50)),
            obj("Coin", components=[rect(CENTRE, (-80, 20), (64, 64)), picture("coin"),
                                    {"type": "ResetImage", "gObject": ref(path + "/Box/Coin:Image"),
                                     "defaultImage": "coin"}]),
            label("+500", CENTRE, (30, 20), 40, GOLD, name="Amount", size=(160, 56)),
            obj("RewardCompleteClose", components=[
                rect(BOTTOM, (0, 30), (220, 70)), image("panel", BUTTON_COLOUR),
                {"type": "Button", "onClick": [
                    close, {"target": ref(path + "/Box/Coin"), "component": "ResetImage",
                            "method": "OnAwake"}]},
                text("Collect", 28)]),
        ]),
    ])
