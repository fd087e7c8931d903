#!/usr/bin/env python3
"""Writes the greybox worlds: the level geometry, spawn points, bot navigation points and light of
the match scenes, and the two team models of the player.

    python3 content/tools/world.py            writes them
    python3 content/tools/world.py --check    only says which files differ (a test runs it)

Only the root objects named in WORLD_ROOTS are rewritten in each scene; every other object (the
match controller, the UI, what others add) is kept as it is. Run it again after changing a layout
below and commit the script with what it wrote.
"""

import json
import math
import os
import struct
import sys
import zlib

import screens

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
MODES = ["deathmatch", "teamDeathmatch", "gunGame", "domination"]
# Domination's spawn groups: 1 and 2 the team bases, from 3 on one per flag.
DOMINATION = ["domination"]
FIRST_FLAG_GROUP = 3
# The free-for-all modes, which take every spawn point as one group.
FREE_FOR_ALL_MODES = ["deathmatch", "gunGame"]
WORLD_ROOTS = ["Sun", "Render Settings", "Level", "Spawns", "Bot Nav Points", "Flags", "Loadout",
               "Options"]

# What the match controller needs to spawn the local player, set on its component.
MATCH_FIELDS = {"playerTemplate": "Player", "loadoutMenu": "loadout", "pm_options": "options"}
LOADOUT = screens.loadout_screen({"mainIngame": "match"})
OPTIONS = screens.options_page(back_to="pm_main")

# Greybox colours, chosen to read apart under flat lighting.
FLOOR = "#7D838A"
WALL = "#B4B9BF"
COVER = "#C49A5C"
CRATE = "#9C7A4C"
RAMP = "#6F9CC4"
STEP = "#8FB28A"
PLATFORM = "#A6ACB3"
THIN_WALL = "#B5724A"
WATER = "#3F7FBF80"


def r3(v):
    return [round(x, 4) for x in v]


def block(name, pos, size, color, rotation=None, penetrable=False, surface=None):
    """A solid greybox box: drawn and collided with at its object's scale. `surface` is the tag
    shots read the impact material from ("Dirt", "Metal", "Wood"; none is plain)."""
    o = {"name": name, "position": r3(pos)}
    if surface:
        o["tag"] = surface
    if rotation:
        o["rotation"] = r3(rotation)
    o["scale"] = r3(size)
    components = [
        {"type": "MeshRenderer", "mesh": "Box", "material": {"color": color}},
        {"type": "BoxCollider"},
    ]
    if penetrable:
        components.append({"type": "Zerk_PenetrateableObject", "cost": 1})
    o["components"] = components
    return o


def ramp(name, foot, length, rise, width, color, heading="north"):
    """A slab whose top runs from `foot` (ground) up by `rise` over `length`, facing `heading`."""
    thickness = 0.3
    angle = math.atan2(rise, length)
    slab = math.hypot(length, rise)
    # The slab's top centre sits halfway up; its centre lies half a thickness below, along the
    # slab's up direction.
    up = (math.sin(angle), math.cos(angle))  # (towards the foot, up) in the ramp's own plane
    mid_along = length / 2 - up[0] * thickness / 2
    mid_y = rise / 2 - up[1] * thickness / 2
    yaw = {"north": 0, "east": 90, "south": 180, "west": 270}[heading]
    dx, dz = {"north": (0, 1), "east": (1, 0), "south": (0, -1), "west": (-1, 0)}[heading]
    pos = [foot[0] + dx * mid_along, foot[1] + mid_y, foot[2] + dz * mid_along]
    return block(name, pos, [width, thickness, slab], color,
                 rotation=[-math.degrees(angle), yaw, 0])


def steps(name, foot, count, rise, depth, width, color, heading="north"):
    """A flight of `count` steps of `rise` each, climbing from `foot` towards `heading`."""
    dx, dz = {"north": (0, 1), "east": (1, 0), "south": (0, -1), "west": (-1, 0)}[heading]
    out = []
    for i in range(count):
        h = rise * (i + 1)
        along = depth * (i + 0.5)
        size = [width, h, depth] if dz else [depth, h, width]
        out.append(block(f"{name} {i + 1}", [foot[0] + dx * along, foot[1] + h / 2,
                                            foot[2] + dz * along], size, color))
    return out


def floor_with_pool(half, x0, x1, z0, z1, depth):
    """A floor whose top is at 0 with a pool of `depth` cut into it over [x0, x1] x [z0, z1]:
    the floor is that deep around it, so its sides are the pool's walls. A ramp inside leads
    out; the water is a trigger that makes players swim, its surface a little below the rim."""
    t = depth + 1
    span = 2 * half
    pieces = [
        block("Floor South", [0, -t / 2, (z0 - half) / 2], [span, t, z0 + half], FLOOR),
        block("Floor North", [0, -t / 2, (z1 + half) / 2], [span, t, half - z1], FLOOR),
        block("Floor West", [(x0 - half) / 2, -t / 2, (z0 + z1) / 2], [x0 + half, t, z1 - z0],
              FLOOR),
        block("Floor East", [(x1 + half) / 2, -t / 2, (z0 + z1) / 2], [half - x1, t, z1 - z0],
              FLOOR),
        block("Pool Bottom", [(x0 + x1) / 2, -depth - 0.5, (z0 + z1) / 2], [x1 - x0, 1, z1 - z0],
              STEP),
        ramp("Pool Ramp", [x0 + 0.75, -depth, z0 + 0.5], z1 - z0 - 0.5, depth, 1.5, RAMP,
             "north"),
    ]
    surface = -0.3
    water = {"name": "Pool Water", "id": "poolWater", "layer": "Water",
             "position": r3([(x0 + x1) / 2, (surface - depth) / 2, (z0 + z1) / 2]),
             "scale": r3([x1 - x0, surface + depth, z1 - z0]),
             "components": [
                 {"type": "MeshRenderer", "mesh": "Box", "material": {"color": WATER}},
                 {"type": "BoxCollider", "isTrigger": True},
                 {"type": "Zerk_SwimmingTrigger", "col": "poolWater",
                  "playerEnterSound": "water_enter"}]}
    return pieces + [water]


def outer_walls(half, height):
    t = 1.0
    span = 2 * half + 2 * t
    return [
        block("Wall North", [0, height / 2, half + t / 2], [span, height, t], WALL),
        block("Wall South", [0, height / 2, -half - t / 2], [span, height, t], WALL),
        block("Wall East", [half + t / 2, height / 2, 0], [t, height, 2 * half], WALL),
        block("Wall West", [-half - t / 2, height / 2, 0], [t, height, 2 * half], WALL),
    ]


def facing_centre(pos):
    return round(math.degrees(math.atan2(-pos[0], -pos[2])), 1) % 360


def spawns(team_one, team_two, free_for_all, flag_spawns):
    """Team Deathmatch reads groups 0 and 1 (one per team); Deathmatch takes every point that
    lists it as one group, so the team sides serve it too, with the extra free-for-all points."""
    out = []
    team_modes = [m for m in MODES if m != "domination"]
    sets = [(0, team_one, team_modes, "Team One"), (1, team_two, team_modes, "Team Two"),
            (0, free_for_all, FREE_FOR_ALL_MODES, "Free"),
            (1, team_one, DOMINATION, "Domination Team One"),
            (2, team_two, DOMINATION, "Domination Team Two")]
    sets += [(FIRST_FLAG_GROUP + f, points, DOMINATION, f"Flag {chr(65 + f)}")
             for f, points in enumerate(flag_spawns)]
    for group, points, modes, label in sets:
        for i, p in enumerate(points):
            out.append({"name": f"Spawn {label} {i + 1}", "position": r3(p),
                        "rotation": [0, facing_centre(p), 0],
                        "components": [{"type": "Zerk_PlayerSpawn", "spawnGroupID": group,
                                        "gameModes": modes}]})
    return {"name": "Spawns", "children": out}


def nav_points(points, flags):
    """The roaming points (group 0), and for Domination three around each flag (group flag + 1)."""
    roam = [{"name": f"Nav {i + 1}", "position": r3(p),
             "components": [{"type": "Zerk_BotNavPoint", "navPointGroupID": 0, "gameModes": MODES}]}
            for i, p in enumerate(points)]
    at_flags = [{"name": f"Nav Flag {chr(65 + f)} {k + 1}",
                 "position": r3([flag[0] + dx, flag[1], flag[2] + dz]),
                 "components": [{"type": "Zerk_BotNavPoint", "navPointGroupID": f + 1,
                                 "gameModes": DOMINATION}]}
                for f, flag in enumerate(flags)
                for k, (dx, dz) in enumerate([(0, 0), (-1.2, 0.8), (1.2, -0.8)])]
    return {"name": "Bot Nav Points", "children": roam + at_flags}


def flag_markers(flags):
    """Domination's flags, in this (sibling) order: A, B, C."""
    return {"name": "Flags", "children": [
        {"name": f"Flag {chr(65 + f)}", "position": r3(p),
         "components": [{"type": "Zerk_Domination_Flag"}]} for f, p in enumerate(flags)]}


def lighting(sun_rotation, ambient):
    return [
        {"name": "Sun", "rotation": sun_rotation,
         "components": [{"type": "Light", "lightType": "Directional", "color": "#FFF4E0",
                         "intensity": 1.0}]},
        {"name": "Render Settings",
         "components": [{"type": "RenderSettings", "ambientLight": ambient}]},
    ]


def greybox():
    half = 20
    level = [block("Floor", [0, -0.5, 0], [2 * half, 1, 2 * half], FLOOR)]
    level += outer_walls(half, 4)
    level += [
        # The middle: a tall crate stack and low cover walls either side of it.
        block("Centre Crate", [0, 1, 0], [2, 2, 2], CRATE, surface="Wood"),
        block("Centre Crate Top", [0.3, 2.5, -0.2], [1, 1, 1], CRATE, surface="Wood"),
        block("Cover West", [-6, 0.6, 0], [0.6, 1.2, 5], COVER),
        block("Cover East", [6, 0.6, 0], [0.6, 1.2, 5], COVER),
        # Cover in front of each base.
        block("Cover South 1", [-4, 0.6, -11], [3, 1.2, 0.6], COVER),
        block("Cover South 2", [4, 0.6, -11], [3, 1.2, 0.6], COVER),
        block("Cover North 1", [-4, 0.6, 11], [3, 1.2, 0.6], COVER),
        block("Cover North 2", [4, 0.6, 11], [3, 1.2, 0.6], COVER),
        block("Crate South West", [-13, 0.75, -6], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        block("Crate North East", [13, 0.75, 6], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        block("Crate South East", [11, 0.5, -14], [1, 1, 1], CRATE, surface="Wood"),
        block("Crate North West", [-11, 0.5, 14], [1, 1, 1], CRATE, surface="Wood"),
        # A raised platform on the west side, reached by a ramp from the south.
        block("West Platform", [-15, 1, 4], [6, 2, 6], PLATFORM),
        ramp("West Ramp", [-15, 0, -5], 6, 2, 3, RAMP, "north"),
        # A low platform on the east side, reached by steps from the north.
        block("East Platform", [15, 0.6, -4], [6, 1.2, 6], PLATFORM),
        *steps("East Step", [15, 0, 0.8], 3, 0.3, 0.6, 3, STEP, "south"),
        # A thin board wall shots go through.
        block("Thin Wall", [0, 1.25, -6], [6, 2.5, 0.1], THIN_WALL, penetrable=True),
    ]
    team_one = [[-6, 0, -17], [-2, 0, -17], [2, 0, -17], [6, 0, -17], [-10, 0, -17],
                [10, 0, -17]]
    team_two = [[-6, 0, 17], [-2, 0, 17], [2, 0, 17], [6, 0, 17], [-10, 0, 17], [10, 0, 17]]
    free = [[-17, 0, -12], [17, 0, 12], [-10, 0, 8], [10, 0, -8], [-17, 0, 17], [17, 0, -17]]
    nav = [[-12, 0, -16], [0, 0, -14], [12, 0, -16], [-16, 0, -10], [-9, 0, -3], [9, 0, 3],
           [16, 0, 10], [-12, 0, 16], [0, 0, 14], [12, 0, 16], [0, 0, -3.5], [3, 0, 6],
           [-15, 2, 4], [15, 1.2, -4]]
    flags = [[0, 0, -14], [10, 0, 0], [0, 0, 14]]
    flag_spawns = [[[-3, 0, -15], [3, 0, -15]], [[9, 0, -3], [9, 0, 3]],
                   [[-3, 0, 15], [3, 0, 15]]]
    return (lighting([50, -35, 0], "#5E646C") +
            [{"name": "Level", "children": level},
             spawns(team_one, team_two, free, flag_spawns), nav_points(nav, flags),
             flag_markers(flags)])


def yard():
    half = 20
    # A pool south-west of the shed.
    level = floor_with_pool(half, -11, -6, -11, -6, 2)
    level += outer_walls(half, 5)
    level += [
        # A roofless shed in the middle with two door gaps.
        block("Shed North", [0, 1.5, 4], [8, 3, 0.4], WALL),
        block("Shed West", [-4, 1.5, 0], [0.4, 3, 8], WALL),
        block("Shed East", [4, 1.5, 1.5], [0.4, 3, 5], WALL),
        block("Shed South West", [-2.5, 1.5, -4], [3, 3, 0.4], WALL),
        block("Shed South East", [2.5, 1.5, -4], [3, 3, 0.4], WALL),
        # Shipping containers along the sides.
        block("Container West", [-14, 1.3, -2], [2.5, 2.6, 6], COVER, surface="Metal"),
        block("Container East", [14, 1.3, 2], [2.5, 2.6, 6], COVER, surface="Metal"),
        block("Container South", [8, 1.3, -13], [6, 2.6, 2.5], COVER, surface="Metal"),
        block("Container North", [-8, 1.3, 13], [6, 2.6, 2.5], COVER, surface="Metal"),
        # A walkway over the north-east corner with steps up from the west.
        block("Walkway", [14, 1.2, 14], [10, 0.3, 3], PLATFORM),
        block("Walkway Post West", [9.5, 0.525, 14], [0.4, 1.05, 0.4], WALL),
        *steps("Walkway Step", [6.6, 0, 14], 4, 0.3, 0.6, 3, STEP, "east"),
        # A ramp up onto the south-west container.
        ramp("Container Ramp", [-14, 0, -13], 8, 2.6, 2.5, RAMP, "north"),
        block("Crate 1", [-4.5, 0.5, -9], [1, 1, 1], CRATE, surface="Wood"),
        block("Crate 2", [6, 0.5, 9], [1, 1, 1], CRATE, surface="Wood"),
        block("Crate 3", [-10, 0.75, 5], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        block("Crate 4", [10, 0.75, -5], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        # A fence of thin boards shots go through, across the shed's east door.
        block("Thin Fence", [6, 1, -2.5], [0.1, 2, 3], THIN_WALL, penetrable=True),
    ]
    team_one = [[-16, 0, -17], [-12, 0, -17], [12, 0, -17], [16, 0, -17], [-8, 0, -17],
                [8, 0, -17]]
    team_two = [[-16, 0, 17], [-12, 0, 17], [12, 0, 10], [16, 0, 10], [-8, 0, 17], [8, 0, 10]]
    free = [[0, 0, 0], [-17, 0, 7], [17, 0, -7], [0, 0, -16], [0, 0, 16]]
    nav = [[-16, 0, -14], [-8, 0, -15], [0, 0, -12], [8, 0, -10], [16, 0, -10], [-10, 0, -5],
           [0, 0, 0], [10, 0, 6], [-16, 0, 6], [-12, 0, 16], [0, 0, 12], [8, 0, 16],
           [16, 0, 8], [14, 1.35, 14]]
    flags = [[0, 0, -12], [0, 0, 0], [0, 0, 12]]
    flag_spawns = [[[-3, 0, -14], [3, 0, -14]], [[-2, 0, 2], [2, 0, 2]],
                   [[-3, 0, 14], [3, 0, 14]]]
    return (lighting([55, 40, 0], "#62666E") +
            [{"name": "Level", "children": level},
             spawns(team_one, team_two, free, flag_spawns), nav_points(nav, flags),
             flag_markers(flags)])


def depot():
    """A walled depot laid out for Domination: two storage racks split it into three lanes, a flag
    in each (A south-west, B in the middle, C north-east), the bases in the south-west and the
    north-east corners."""
    half = 24
    level = [block("Floor", [0, -0.5, 0], [2 * half, 1, 2 * half], FLOOR)]
    level += outer_walls(half, 4)
    level += [
        # The racks, each with a gap in the middle to cross between the lanes.
        block("Rack West South", [-8, 1.5, -10], [1, 3, 10], WALL),
        block("Rack West North", [-8, 1.5, 10], [1, 3, 10], WALL),
        block("Rack East South", [8, 1.5, -10], [1, 3, 10], WALL),
        block("Rack East North", [8, 1.5, 10], [1, 3, 10], WALL),
        # Cover round the middle flag and in the side lanes.
        block("Cover Centre West", [-3.5, 0.6, 0], [0.6, 1.2, 4], COVER),
        block("Cover Centre East", [3.5, 0.6, 0], [0.6, 1.2, 4], COVER),
        block("Crate Centre South", [0, 0.75, -8], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        block("Crate Centre North", [0, 0.75, 8], [1.5, 1.5, 1.5], CRATE, surface="Wood"),
        block("Pallet West", [-16, 0.6, 1], [3, 1.2, 1.5], CRATE, surface="Wood"),
        block("Pallet East", [16, 0.6, -1], [3, 1.2, 1.5], CRATE, surface="Wood"),
        # Cover in front of each base.
        block("Cover South", [0, 0.6, -18], [6, 1.2, 0.6], COVER),
        block("Cover North", [0, 0.6, 18], [6, 1.2, 0.6], COVER),
        # A loading dock in the north-west corner, reached by a ramp from the south.
        block("Loading Dock", [-19, 0.6, 19], [8, 1.2, 6], PLATFORM),
        ramp("Dock Ramp", [-19, 0, 11], 5, 1.2, 3, RAMP, "north"),
        # A container in the south-east corner and a board wall shots go through.
        block("Container", [18, 1.3, -18], [6, 2.6, 2.5], COVER, surface="Metal"),
        block("Thin Wall", [-16, 1.25, -9], [4, 2.5, 0.1], THIN_WALL, penetrable=True),
    ]
    # The bases in opposite corners, each near a flag of its own; the middle flag is the fight.
    team_one = [[-20, 0, -21], [-16, 0, -21], [-12, 0, -21], [-8, 0, -21], [-20, 0, -17],
                [-16, 0, -17]]
    team_two = [[8, 0, 21], [12, 0, 21], [16, 0, 21], [20, 0, 21], [20, 0, 17], [16, 0, 17]]
    free = [[-20, 0, -14], [20, 0, 14], [-12, 0, 0], [12, 0, 0], [0, 0, -12], [0, 0, 12]]
    nav = [[-20, 0, -20], [-12, 0, -16], [0, 0, -14], [12, 0, -12], [20, 0, -12], [-20, 0, 0],
           [-12, 0, 4], [0, 0, 4], [12, 0, -4], [20, 0, 4], [-13, 0, 12], [0, 0, 14],
           [12, 0, 16], [20, 0, 20], [-19, 1.2, 19]]
    flags = [[-16, 0, -12], [0, 0, 0], [16, 0, 12]]
    flag_spawns = [[[-19, 0, -12], [-13, 0, -12]], [[-2, 0, 3], [2, 0, -3]],
                   [[13, 0, 12], [19, 0, 12]]]
    return (lighting([45, 120, 0], "#60656D") +
            [{"name": "Level", "children": level},
             spawns(team_one, team_two, free, flag_spawns), nav_points(nav, flags),
             flag_markers(flags)])


# ---- player models

# A soldier, its feet at the origin. The ragdoll's one body is the trunk at the hips, so that it
# topples about its middle; the limbs hang from joints on it, swung by the walk animation.
HIPS = 0.95
SKIN = "#D9B48F"
VISOR = "#202428"

# Parts: (mesh, position, scale, colour or None for the team's tint), in the space of what they
# hang on; hit zones: (name, damage multiplier, ragdoll part, position, collider).
TRUNK = {
    "parts": [("Box", [0, 0.2, 0], [0.48, 0.6, 0.26], None),
              ("Sphere", [0, 0.67, 0], [0.26, 0.26, 0.26], SKIN),
              ("Box", [0, 0.68, 0.12], [0.2, 0.05, 0.04], VISOR)],
    "zones": [("Hit Head", 2.0, 0, [0, 0.69, 0], {"type": "SphereCollider", "radius": 0.16}),
              ("Hit Body", 1.0, 1, [0, 0.2, 0], {"type": "BoxCollider", "size": [0.5, 0.62, 0.3]})],
}
# Limbs: (name, joint on the trunk, the joint's rest rotation, part, hit zone). The arms hold the
# weapon in front: the right hand at its grip (Weapons In Hands), the left under its barrel.
ARM_LEFT_HOLD = [-65, 44, 0]
ARM_RIGHT_HOLD = [-37, -6, 0]
ARM = ("Capsule", [0, -0.33, 0], [0.14, 0.33, 0.14], None)
LEG = ("Capsule", [0, -0.5, 0], [0.18, 0.45, 0.18], None)
LIMBS = [
    ("Arm Left", [-0.33, 0.5, 0], ARM_LEFT_HOLD, ARM,
     ("Hit Arm Left", 0.8, 2, [0, -0.33, 0], {"type": "CapsuleCollider", "radius": 0.08,
                                               "height": 0.66})),
    ("Arm Right", [0.33, 0.5, 0], ARM_RIGHT_HOLD, ARM,
     ("Hit Arm Right", 0.8, 3, [0, -0.33, 0], {"type": "CapsuleCollider", "radius": 0.08,
                                                "height": 0.66})),
    ("Leg Left", [-0.11, 0, 0], None, LEG,
     ("Hit Leg Left", 0.75, 4, [0, -0.52, 0], {"type": "CapsuleCollider", "radius": 0.1,
                                                "height": 0.86})),
    ("Leg Right", [0.11, 0, 0], None, LEG,
     ("Hit Leg Right", 0.75, 5, [0, -0.52, 0], {"type": "CapsuleCollider", "radius": 0.1,
                                                 "height": 0.86})),
]


# The headgear a player chooses: a helmet (shown unless another is chosen) or a cap.
HEADGEAR = [
    ("Helmet", [("Sphere", [0, 0.73, -0.01], [0.29, 0.18, 0.3], None)]),
    ("Cap", [("Cylinder", [0, 0.79, 0], [0.27, 0.07, 0.27], None),
             ("Box", [0, 0.76, 0.15], [0.22, 0.02, 0.1], None)]),
]


def renderer(parts, tint):
    out = []
    for mesh, pos, scale, color in parts:
        p = {"mesh": mesh, "position": pos, "scale": scale,
             "material": {"color": color or "#FFFFFF"}}
        if color is None:
            p["tinted"] = True
        out.append(p)
    return {"type": "ModelRenderer", "tint": tint, "parts": out}


def hit_zone(zone, ids):
    name, multiplier, ragdoll, pos, collider = zone
    ids.append(f"zone{ragdoll}")
    return {"name": name, "id": f"zone{ragdoll}", "layer": "PlayerHitbox", "position": pos,
            "components": [dict(collider, isTrigger=True),
                           {"type": "Zerk_PlayerDamageMultiplier", "damageMultiplier": multiplier,
                            "ragdollId": ragdoll}]}


def soldier(name, tint):
    zones = []
    renderers = ["body"]
    limbs = []
    for limb, joint, rest, part, zone in LIMBS:
        limb_id = limb.lower().replace(" ", "")
        renderers.append(limb_id)
        o = {"name": limb, "id": limb_id, "position": joint}
        if rest:
            o["rotation"] = rest
        o["components"] = [renderer([part], tint)]
        o["children"] = [hit_zone(zone, zones)]
        limbs.append(o)
    trunk_zones = [hit_zone(z, zones) for z in TRUNK["zones"]]
    headgear = []
    for i, (look, parts) in enumerate(HEADGEAR):
        look_renderer = renderer(parts, tint)
        if i > 0:
            look_renderer["enabled"] = False
        headgear.append({"name": look, "id": look.lower(), "components": [
            look_renderer,
            {"type": "Zerk_PlayerModelCustomizationRenderer", "renderers": [look.lower()]}]})
    slots = [{"name": "Headgear", "customizations": [
        {"name": look, "customizationBehaviours": [look.lower()]} for look, _ in HEADGEAR]}]
    return {
        "name": name,
        "id": "model",
        "components": [
            {"type": "Zerk_ThirdPersonModernPlayerModel", "deathCamera": "model", "anim": "body",
             "enemyNameAboveHeadTrigger": "nameTrigger", "fireSoundSource": "fireSound",
             "reloadSoundSource": "reloadSound", "otherSoundSource": "otherSound",
             "voiceSoundSource": "voiceSound",
             "weaponsInHandsGo": "weaponsInHands", "fpShadowOnlyRenderers": renderers,
             "raycastColliders": sorted(zones), "rigidbodies": ["body"] * len(zones),
             "customizationSlots": slots},
            {"type": "Zerk_DeathCameraThirdPerson", "lookAtTransform": "body"},
        ],
        "children": [
            {"name": "Body", "id": "body", "position": [0, HIPS, 0], "components": [
                renderer(TRUNK["parts"], tint),
                {"type": "Rigidbody", "mass": 10, "drag": 0.2, "angularDrag": 2,
                 "isKinematic": True},
                # A blast that kills the soldier finds the body still kinematic: its push
                # waits for the ragdoll.
                {"type": "Zerk_ExplosionRigidbody", "body": "body"},
                {"type": "Animator", "controller": "soldier_rig"}],
             "children": trunk_zones + headgear + limbs},
            {"name": "Name Trigger", "id": "nameTrigger", "layer": "PlayerName",
             "position": [0, 0.95, 0],
             "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.9,
                             "isTrigger": True}]},
            {"name": "Fire Sound", "id": "fireSound", "position": [0.33, 1.2, 0.3],
             "components": [{"type": "AudioSource", "spatialBlend": 1, "maxDistance": 80}]},
            {"name": "Reload Sound", "id": "reloadSound", "position": [0.2, 1.2, 0.3],
             "components": [{"type": "AudioSource", "spatialBlend": 1, "maxDistance": 25}]},
            {"name": "Other Sound", "id": "otherSound", "position": [0, 1.5, 0],
             "components": [{"type": "AudioSource", "spatialBlend": 1, "maxDistance": 30}]},
            {"name": "Voice Sound", "id": "voiceSound", "position": [0, 1.6, 0],
             "components": [{"type": "AudioSource", "spatialBlend": 1, "maxDistance": 40}]},
            {"name": "Weapons In Hands", "id": "weaponsInHands", "position": [0.3, 1.05, 0.25]},
        ],
    }


# The walk: the legs swing against each other, one stride per 3.2 m (the animator plays it at the
# walking speed in metres per second).
def swing(path, degrees):
    return {"path": path, "property": "Rotation",
            "keys": [{"time": 0, "value": [degrees, 0, 0]},
                     {"time": 1.6, "value": [-degrees, 0, 0]},
                     {"time": 3.2, "value": [degrees, 0, 0]}]}


def pose(path, keys):
    return {"path": path, "property": "Rotation",
            "keys": [{"time": t, "value": v} for t, v in keys]}


def kick(degrees, length):
    """Both arms jerk up by `degrees` and come back: one shot."""
    up = lambda hold: [hold[0] - degrees, hold[1], hold[2]]
    return [pose("Arm Left", [(0, ARM_LEFT_HOLD), (0.04, up(ARM_LEFT_HOLD)),
                              (length, ARM_LEFT_HOLD)]),
            pose("Arm Right", [(0, ARM_RIGHT_HOLD), (0.04, up(ARM_RIGHT_HOLD)),
                               (length, ARM_RIGHT_HOLD)])]


def reload(length):
    """The left hand goes down to the magazine and back."""
    down = [-15, 20, 0]
    return [pose("Arm Left", [(0, ARM_LEFT_HOLD), (length * 0.3, down), (length * 0.7, down),
                              (length, ARM_LEFT_HOLD)])]


def timed(name, length=0.4):
    """An action the body shows nothing of yet, back to Null when it is over."""
    return {"name": name, "length": length,
            "transitions": [{"to": "Null", "hasExitTime": True, "exitTime": 1}]}


def played(name, clip):
    return {"name": name, "clip": clip,
            "transitions": [{"to": "Null", "hasExitTime": True, "exitTime": 1, "duration": 0.05}]}


SOLDIER_ANIMATION = [
    {"type": "AnimationClip", "id": "soldier_walk", "length": 3.2, "loop": True,
     "tracks": [swing("Leg Left", 28), swing("Leg Right", -28)]},
    {"type": "AnimationClip", "id": "soldier_fire_rifle", "length": 0.12, "tracks": kick(8, 0.12)},
    {"type": "AnimationClip", "id": "soldier_fire_pistol", "length": 0.2, "tracks": kick(14, 0.2)},
    {"type": "AnimationClip", "id": "soldier_reload_rifle", "length": 1.8, "tracks": reload(1.8)},
    {"type": "AnimationClip", "id": "soldier_reload_pistol", "length": 1.2, "tracks": reload(1.2)},
    # The movement module's jump trigger: the legs tuck up and come down again.
    {"type": "AnimationClip", "id": "soldier_jump", "length": 0.5,
     "tracks": [pose("Leg Left", [(0, [0, 0, 0]), (0.15, [-35, 0, 0]), (0.5, [0, 0, 0])]),
                pose("Leg Right", [(0, [0, 0, 0]), (0.15, [20, 0, 0]), (0.5, [0, 0, 0])])]},
    {"type": "AnimatorController", "id": "soldier_rig",
     "parameters": [{"name": "walkSpeed", "type": "Float"}, {"name": "walkX", "type": "Float"},
                    {"name": "walkZ", "type": "Float"}, {"name": "animType", "type": "Int"},
                    {"name": "ChangeState", "type": "Trigger"}, {"name": "Jump", "type": "Trigger"}],
     "layers": [
         {"name": "Base", "defaultState": "Idle", "states": [
             {"name": "Idle", "length": 1, "loop": True, "transitions": [
                 {"to": "Walk", "duration": 0.2, "conditions": [
                     {"parameter": "walkSpeed", "mode": "Greater", "threshold": 0.5}]}]},
             {"name": "Walk", "clip": "soldier_walk", "loop": True, "speedParameter": "walkSpeed",
              "transitions": [
                  {"to": "Idle", "duration": 0.2, "conditions": [
                      {"parameter": "walkSpeed", "mode": "Less", "threshold": 0.5}]}]}]},
         {"name": "Actions", "defaultState": "Null", "states": [
             {"name": "Null", "length": 1, "loop": True},
             played("Reload Rifle", "soldier_reload_rifle"),
             played("Reload Pistol", "soldier_reload_pistol"),
             *[timed(n) for n in ["Stab Windup", "Stab Miss", "Stab Hit", "Stab Hit Object",
                                  "Charge", "Charge Windup", "Charge Miss", "Charge Hit",
                                  "Charge Hit Object", "PullPin", "Throw"]]]},
         {"name": "Shots", "defaultState": "Null", "states": [
             {"name": "Null", "length": 1, "loop": True},
             played("Fire Rifle", "soldier_fire_rifle"),
             played("Fire Pistol", "soldier_fire_pistol")]},
         {"name": "Jumps", "defaultState": "Null", "states": [
             {"name": "Null", "length": 1, "loop": True, "transitions": [
                 {"to": "Jump", "duration": 0.05, "conditions": [
                     {"parameter": "Jump", "mode": "If"}]}]},
             played("Jump", "soldier_jump")]}]},
]


# ---- map pictures

PLAN_BACKGROUND = (27, 31, 36)


def colour(text):
    v = text.lstrip("#")
    rgb = tuple(int(v[i:i + 2], 16) for i in (0, 2, 4))
    return rgb, (int(v[6:8], 16) / 255 if len(v) == 8 else 1.0)


def plan(roots, width, height):
    """The map seen from straight above, north up: every box of its Level in its colour, the
    higher ones over the lower, lit by their height and outlined; what the map vote and the
    loading screen show."""
    level = next(r for r in roots if r["name"] == "Level")["children"]
    boxes = []
    for o in level:
        mesh = next((c for c in o.get("components", []) if c["type"] == "MeshRenderer"), None)
        if not mesh:
            continue
        (x, y, z), (sx, sy, sz) = o["position"], o["scale"]
        rx, ry, _ = o.get("rotation", [0, 0, 0])
        boxes.append((y + sy / 2, x, z, sx / 2, sz / 2 * abs(math.cos(math.radians(rx))),
                      math.radians(ry), colour(mesh["material"]["color"])))
    boxes.sort(key=lambda b: b[0])
    scale = min(width, height) / 44
    pixels = [list(PLAN_BACKGROUND) for _ in range(width * height)]
    for top, x, z, hx, hz, yaw, (rgb, alpha) in boxes:
        reach = math.hypot(hx, hz)
        c, s = math.cos(yaw), math.sin(yaw)
        light = 0.72 + 0.28 * max(0.0, min(1.0, top / 5))
        x0 = max(0, int(width / 2 + (x - reach) * scale))
        x1 = min(width, int(width / 2 + (x + reach) * scale) + 2)
        y0 = max(0, int(height / 2 - (z + reach) * scale))
        y1 = min(height, int(height / 2 - (z - reach) * scale) + 2)
        edge = 1.2 / scale
        for py in range(y0, y1):
            for px in range(x0, x1):
                dx = (px + 0.5 - width / 2) / scale - x
                dz = (height / 2 - py - 0.5) / scale - z
                lx, lz = abs(dx * c - dz * s), abs(dx * s + dz * c)
                if lx > hx or lz > hz:
                    continue
                shade = light * (0.7 if hx - lx < edge or hz - lz < edge else 1.0)
                pixel = pixels[py * width + px]
                for i in range(3):
                    pixel[i] = round(pixel[i] * (1 - alpha) + min(255, rgb[i] * shade) * alpha)
    rows = bytearray()
    for py in range(height):
        rows.append(0)
        for pixel in pixels[py * width:(py + 1) * width]:
            rows += bytes(pixel)
    return rows


def png_rgb(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def map_pictures(name, roots):
    """The map vote's picture (`mapPicture`) and the loading screen's (`loadingImage`)."""
    sprites = os.path.join(CONTENT, "sprites")
    for suffix, (width, height) in (("", (320, 160)), ("_loading", (960, 540))):
        path = os.path.join(sprites, name + suffix + ".png")
        store_bytes(path, png_rgb(width, height, plan(roots, width, height)))


# ---- writing

def compact(value, indent=0):
    """JSON with one space per level; an object or array that fits on its line stays on it."""
    pad = " " * indent
    if isinstance(value, (dict, list)) and indent > 1:
        line = json.dumps(value, ensure_ascii=False)
        if len(pad) + len(line) <= 96:
            return line
    if isinstance(value, dict) and value:
        items = [f"{pad} {json.dumps(k)}: {compact(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and value:
        items = [pad + " " + compact(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def write(path, document):
    store(path, compact(document) + "\n")


# With --check nothing is written: the files whose values differ from what the script writes are
# listed (how they are laid out does not count).
CHECK = "--check" in sys.argv[1:]
STALE = []


def comparable(document):
    """A document with a scene's roots in a fixed order: where others add theirs does not count."""
    if isinstance(document, dict) and "objects" in document:
        return dict(document, objects=sorted(json.dumps(o, sort_keys=True)
                                             for o in document["objects"]))
    return document


def store(path, text):
    if CHECK:
        with open(path) as f:
            if comparable(json.load(f)) != comparable(json.loads(text)):
                STALE.append(os.path.relpath(path, CONTENT))
        return
    with open(path, "w") as f:
        f.write(text)


def store_bytes(path, data):
    if CHECK:
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.relpath(path, CONTENT))
        return
    with open(path, "wb") as f:
        f.write(data)


def root_spans(text):
    """The root objects of a scene file with where each one's text starts and ends."""
    decoder = json.JSONDecoder()
    at = text.index("[", text.index('"objects"'))
    spans = []
    while True:
        at += 1
        while text[at] in " \t\r\n,":
            at += 1
        if text[at] == "]":
            return spans, at
        value, end = decoder.raw_decode(text, at)
        spans.append((value, at, end))
        at = end


def update_scene(name, objects):
    """Puts the world's roots at the end of the scene's objects. The other roots keep their text
    as it is, except the match controller's when it lacks what MATCH_FIELDS gives it."""
    path = os.path.join(CONTENT, "scenes", name + ".json")
    with open(path) as f:
        text = f.read()
    spans, close = root_spans(text)
    kept = []
    for value, start, end in spans:
        if value.get("name") in WORLD_ROOTS:
            continue
        match = [c for c in value.get("components", []) if c.get("type") == "Zerk_IngameMain"]
        if match and any(match[0].get(k) != v for k, v in MATCH_FIELDS.items()):
            match[0].update(MATCH_FIELDS)
            kept.append("  " + compact(value, 2))
        else:
            kept.append("  " + text[start:end])
    first = spans[0][1] if spans else close
    ours = ["  " + compact(o, 2) for o in [LOADOUT, OPTIONS] + objects]
    body = ",\n".join(kept + ours)
    store(path, text[:first - 2] + body + "\n " + text[close:])


def main():
    for name, roots in (("Greybox", greybox()), ("Yard", yard()), ("Depot", depot())):
        update_scene(name, roots)
        map_pictures(name.lower(), roots)
    models = os.path.join(CONTENT, "templates", "player")
    os.makedirs(models, exist_ok=True)
    write(os.path.join(models, "SoldierBlue.json"), soldier("Soldier Blue", "#3B6FD6"))
    write(os.path.join(models, "SoldierRed.json"), soldier("Soldier Red", "#D2473A"))
    write(os.path.join(CONTENT, "player", "soldier_animation.json"), SOLDIER_ANIMATION)
    if STALE:
        print("content/tools/world.py would rewrite: " + ", ".join(STALE) +
              " (edit the layouts in the script and run it)")
        sys.exit(1)


if __name__ == "__main__":
    main()
