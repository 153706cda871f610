#!/usr/bin/env python3
"""Writes data/client/debug/fake-pit-pass.json: the pit pass the debug panel's welcome popup
shows. 33 milestones, points rising in steps of 3 from 0 to 45, calendar days 0 to 26, six
featured milestones, one basic and one premium reward each; the item ids are those of the
sample content (testing/data/backend/content_latest.json), so the popup resolves them there.

Usage: data/tools/make_fake_pit_pass.py [--check]
  --check  exit 1 when the file on disk differs from what this script writes
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "testing", "data", "backend", "content_latest.json")
OUT = os.path.join(ROOT, "data", "client", "debug", "fake-pit-pass.json")

SOFT, HARD, BOOST, CAR_PART, CRATE, LIVERY = 0, 1, 2, 4, 6, 16
PASS_ID = "4f6b7c2e-1d3a-4e5b-9c8d-7a6f5e4d3c2b"
PLAYER_ID = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"
MILESTONES = 33
FEATURED = {4, 8, 16, 23, 27, 32}


def points(i):
    """0, then three of each step to 18 (index 17), then pairs and singles up to 45."""
    if i <= 17:
        return 3 * ((i + 2) // 3)
    if i <= 29:
        return 21 + 3 * ((i - 18) // 2)
    return 39 + 3 * (i - 30)


def day(i):
    if i <= 9:
        return i
    if i <= 17:
        return 9 + (i - 9) // 2
    return 13 + (i - 17) * 13 // 15


def reward(kind, guid, amount):
    return {"type": kind, "itemGUID": guid, "amount": amount}


def rewards(i, ids):
    """The basic and premium reward of milestone i; the telling rows are fixed."""
    parts, boosts, crates, liveries = ids["carparts"], ids["boosts"], ids["crates"], ids["liveries"]
    fixed = {
        0: (reward(CAR_PART, parts[0], 4), reward(CAR_PART, parts[1], 4)),
        1: (reward(BOOST, boosts[0], 9), reward(BOOST, boosts[1], 45)),
        3: (reward(CRATE, "Dynamic-2", 1), reward(CRATE, "Dynamic-3", 1)),
        4: (reward(SOFT, "", 50000), reward(LIVERY, liveries[0], 1)),
        17: (reward(SOFT, "", 200000), reward(HARD, "", 50)),
        32: (reward(CRATE, crates[0], 1), reward(CRATE, crates[1], 1)),
    }
    if i in fixed:
        return fixed[i]
    cycle = i % 4
    if cycle == 0:
        return reward(CAR_PART, parts[i % len(parts)], 2), reward(CAR_PART, parts[(i + 1) % len(parts)], 6)
    if cycle == 1:
        return reward(BOOST, boosts[i % len(boosts)], 5), reward(BOOST, boosts[(i + 1) % len(boosts)], 20)
    if cycle == 2:
        return reward(SOFT, "", 10000 * (1 + i // 8)), reward(HARD, "", 10 + i)
    return reward(CRATE, crates[i % len(crates)], 1), reward(CRATE, crates[(i + 1) % len(crates)], 2)


def build():
    with open(CONTENT, encoding="utf-8") as f:
        content = json.load(f)
    ids = {key: [entry["id"] for entry in content[key] if entry and entry.get("id")] for key in ("carparts", "boosts", "crates", "liveries")}
    milestones = []
    for i in range(MILESTONES):
        basic, premium = rewards(i, ids)
        milestones.append({"basicRewards": [basic], "premiumRewards": [premium], "points": points(i),
                           "featured": i in FEATURED, "calendarDayIndex": day(i)})
    event = {
        "version": 1, "id": PASS_ID, "index": 66, "milestones": milestones,
        "startDate": "2022-06-21T10:58:20.801Z", "endDate": "2022-06-21T12:58:20.801Z",
        "theme": content["pitPassThemeMetadata"][1]["theme"] or "team-theme", "iapCode": "2022_pitpass_cycle1_qz",
        "minDataVersion": 0, "debugCalendarDaySpanInMinutes": 2, "trophiesWinReward": 3, "trophiesLossReward": 1,
        "trophiesBestLapReward": 1, "clubReputationPercentageIncrease": 5, "bonusBankMaxBucks": 100,
        "bonusBankTrophiesPerBuck": 30, "skipMilestoneBucksCostPerTrophy": 5,
    }
    player = {
        "quarnId": PLAYER_ID, "passId": PASS_ID, "currentPoints": 0, "isPro": False, "proSince": None,
        "prizeLevelsClaimed": [], "prizeLevelsUnlockedSeries": [0], "bonusBankClaimedAt": None,
        "bonusBankHardCurrencyAmount": 0, "bonusBankTrophiesCount": 0,
    }
    return json.dumps({"pitPassEvent": event, "pitPassPlayerData": player}, indent=1) + "\n"


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        with open(OUT, encoding="utf-8") as f:
            return 0 if f.read() == text else 1
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
