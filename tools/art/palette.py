"""The one palette of the game: night-stadium blues, pitch greens, gold accents."""

INK = "#0b1226"          # outlines and text shadows
NIGHT = "#0a1533"        # deepest sky
NAVY = "#132a5c"         # panels
NAVY_MID = "#1c3d7a"
SKY = "#2b5fb0"          # horizon glow, blue buttons
SKY_LIGHT = "#5b9be8"
CYAN = "#7fd3ff"

GRASS_DARK = "#17592c"
GRASS = "#23803f"
GRASS_LIGHT = "#3fa856"
LIME = "#8fd14f"
PITCH = "#cdb57f"
PITCH_DARK = "#a98f58"

GOLD_DARK = "#b9801a"
GOLD = "#f4bf3a"
GOLD_LIGHT = "#ffe08a"

WHITE = "#ffffff"
GREY_LIGHT = "#dfe5ee"
GREY = "#9aa6b8"
GREY_DARK = "#4d5668"

RED = "#e04a3a"
RED_DARK = "#9c2418"
ORANGE = "#f28b24"
ORANGE_DARK = "#b55a0c"
MAGENTA = "#d43ccf"
SKIN = "#e6b48a"
SKIN_DARK = "#b9805a"
WOOD = "#ecd096"
WOOD_DARK = "#a8783a"
LEATHER = "#c92a2a"

# corner radius of panels relative to their short side, so all panels look alike
PANEL_RADIUS = 0.22
