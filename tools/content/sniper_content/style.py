"""The interface's one look, which every panel, button and text of the menus and the HUD takes
its colours and sizes from: gold titles over dark green-black panels, green buttons, white
text. The pictures themselves (rounded panel frames, round icon buttons) are painted by the
game; their corners are a twentieth of a panel's shorter side and a quarter of a button's."""

WHITE, GOLD, RED, GREEN = (1, 1, 1), (1, 0.84, 0.2), (0.95, 0.25, 0.2), (0.4, 0.9, 0.4)
# Light enough to read on a dark band.
ALERT = (1, 0.45, 0.35)
# A button's face, a full-screen panel's backdrop, and the darkest bands.
BUTTON = (0.16, 0.36, 0.18, 0.95)
PANEL = (0.05, 0.07, 0.06, 0.85)
DARK = (0.04, 0.06, 0.05, 0.92)
# Font sizes: panel titles, button captions, body text.
TITLE_FONT, CAPTION_FONT, BODY_FONT = 40, 28, 24
