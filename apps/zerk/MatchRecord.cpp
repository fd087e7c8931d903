/*
 * Keeps the kills of a match as they are heard and turns them into scores, a JSON summary and
 * lines of text. A kill is stored with the names and teams known at that moment; learn fills in
 * what was missing, and result counts the kills into one entry per combatant and merges in those
 * present. A combatant is identified by bot flag and id together, so bot 3 and person 3 stay
 * apart. The resulting scores and winner feed both the summary file and the printed text.
 */
#include "MatchRecord.h"

#include "contracts/NetworkKeys.h"
#include "match/Zerk_IngameMain.h"
#include "match/Zerk_NetPlayerExtensions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include <fmt/format.h>

namespace Zerk {

// Gives an empty Combatant when there is no main, no bot manager or no such id. A person can be
// found before having a team, and then comes back named with kNoTeam.
Combatant lookUpCombatant(Zerk_IngameMain* main, const Net::Client& client, bool bot, int id) {
    if (bot) {
        const Zerk_Bot* record =
            main && main->currentBotManager ? main->currentBotManager->GetBotWithID(id) : nullptr;
        return record ? Combatant{record->name, record->team} : Combatant{};
    }
    const Net::Player* player = Zerk_NetPlayerExtensions::Find(client, id);
    if (!player)
        return {};
    return {player->nickname,
            Zerk_NetPlayerExtensions::intProperty(*player, PlayerKeys::team).value_or(kNoTeam)};
}

namespace {

using Scores = std::map<std::pair<bool, int>, CombatantScore>;

CombatantScore& entry(Scores& scores, bool bot, int id, const Combatant& who) {
    CombatantScore& score = scores[{bot, id}];
    score.bot = bot;
    score.id = id;
    // A combatant who has left keeps the name and team last seen.
    if (!who.name.empty())
        score.name = who.name;
    if (who.team == 0 || who.team == 1)
        score.team = who.team;
    return score;
}

// A bot's team is known with its name; a person's team may come later than the name.
bool known(const Combatant& c) {
    return !c.name.empty() && (c.team == 0 || c.team == 1);
}

} // namespace

void MatchTally::kill(int32_t sender, const KillEvent& e, const Combatant& killer,
                      const Combatant& victim) {
    kills_.push_back({sender, e, killer, victim});
    // Counts kills with something missing, not combatants: a kill where both sides are unknown
    // adds 1.
    unknown_ += known(killer) && known(victim) ? 0 : 1;
}

void MatchTally::learn(const std::function<Combatant(bool bot, int id)>& lookUp) {
    if (unknown_ == 0)
        return;
    // Counted afresh while walking the list. A look-up without a name changes nothing, so what was
    // heard earlier survives a combatant who has left. One with a name but no team 0 or 1 is
    // stored, yet its kill stays in the count and is looked up again next time.
    unknown_ = 0;
    for (Heard& h : kills_) {
        if (!known(h.killer))
            if (Combatant c = lookUp(h.kill.killerBot, h.kill.killer); !c.name.empty())
                h.killer = c;
        if (!known(h.victim))
            if (Combatant c = lookUp(h.kill.victimBot, h.kill.victim); !c.name.empty())
                h.victim = c;
        unknown_ += known(h.killer) && known(h.victim) ? 0 : 1;
    }
}

std::vector<CombatantScore> MatchTally::result(const std::vector<CombatantScore>& present,
                                               const std::optional<KillLedger>& counted) const {
    Scores all;
    for (const Heard& h : kills_) {
        // With a ledger, a kill counts when the ledger has its sender and serial; without one,
        // each kill heard counts.
        if (counted && !counted->has(h.sender, h.kill.serial))
            continue;
        entry(all, h.kill.victimBot, h.kill.victim, h.victim).deaths += 1;
        CombatantScore& k = entry(all, h.kill.killerBot, h.kill.killer, h.killer);
        if (!h.kill.isSuicide())
            k.kills += 1;
    }
    // Those found in the kills are first marked as left, then the present ones are unmarked. Say 1
    // killed 2, and 1 and 3 are present: 1 has one kill, 2 has one death and left set, and 3 is
    // added without a kill heard. The kills and deaths in present are not read.
    for (auto& [key, score] : all)
        score.left = true;
    for (const CombatantScore& p : present) {
        CombatantScore& score = all[{p.bot, p.id}];
        score.bot = p.bot;
        score.id = p.id;
        score.left = false;
        if (!p.name.empty())
            score.name = p.name;
        if (p.team == 0 || p.team == 1)
            score.team = p.team;
    }
    std::vector<CombatantScore> out;
    for (const auto& [key, score] : all)
        out.push_back(score);
    return out;
}

std::string summaryJson(const std::vector<MatchResult>& matches) {
    // Made an array explicitly, so an empty list of matches is written as [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MatchResult& m : matches) {
        nlohmann::ordered_json winner;
        if (m.winner.teamWin) {
            winner["team"] = m.winner.team;
            if (m.winner.scores)
                winner["scores"] = {m.winner.scores->first, m.winner.scores->second};
        } else {
            winner["bot"] = m.winner.bot;
            winner["id"] = m.winner.id;
            winner["name"] = m.winner.name;
        }
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        for (const CombatantScore& p : m.players) {
            nlohmann::ordered_json player{{"name", p.name},   {"bot", p.bot},
                                          {"id", p.id},       {"team", p.team},
                                          {"kills", p.kills}, {"deaths", p.deaths}};
            if (auto place = m.ladder.find({p.bot, p.id}); place != m.ladder.end())
                player["ladder"] = place->second;
            if (p.left)
                player["left"] = true;
            players.push_back(player);
        }
        // The duration is rounded to a tenth: 83.27 becomes 832.7, then 833, then 83.3.
        nlohmann::ordered_json match{{"mode", m.mode},
                                     {"map", m.map},
                                     {"winner", winner},
                                     {"duration_s", std::round(m.durationSeconds * 10) / 10},
                                     {"players", players}};
        if (!m.flagOwners.empty())
            match["flags"] = m.flagOwners;
        list.push_back(match);
    }
    nlohmann::ordered_json root;
    root["matches"] = list;
    // Names are other players' text: replace what is not UTF-8 rather than refuse the file.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Writes beside the target and then renames, so a failed write leaves an earlier summary as it
// was. Staying in the same folder keeps the rename within one file system.
bool writeSummary(const std::filesystem::path& file, const std::vector<MatchResult>& matches,
                  std::string& error) {
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << summaryJson(matches);
        // Closed before the test, because buffered text may be written out just here and a full
        // disk would then show. A failed open is caught by the same test.
        out.close();
        if (!out) {
            error = fmt::format("could not write {}", partial.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // The message is built before remove, which overwrites ec.
        error = fmt::format("could not write {}: {}", file.string(), ec.message());
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

// Teams are shown one higher than stored: team 0 with scores 10 and 7 gives "Team 1 won (10 to
// 7)". A team win with a number other than 0 or 1 reads as a draw.
std::string describeWinner(const MatchWinner& w) {
    if (!w.teamWin)
        return fmt::format("{} won", w.name.empty() ? "a player who left" : w.name);
    const std::string scores =
        w.scores ? fmt::format(" ({} to {})", w.scores->first, w.scores->second) : "";
    if (w.team == 0 || w.team == 1)
        return fmt::format("Team {} won{}", w.team + 1, scores);
    return "Draw" + scores;
}

std::vector<std::string> describeScores(const std::vector<CombatantScore>& players, bool teams) {
    std::vector<CombatantScore> sorted = players;
    // More kills come first, then fewer deaths: 5/3, 5/1 and 7/9 become 7/9, 5/1, 5/3. Full ties
    // keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CombatantScore& a, const CombatantScore& b) {
                         return a.kills != b.kills ? a.kills > b.kills : a.deaths < b.deaths;
                     });
    auto line = [&sorted](auto&& belongs) {
        std::string text;
        for (const CombatantScore& p : sorted)
            if (!p.left && belongs(p))
                text += fmt::format("{}{} {}/{}", text.empty() ? "" : ", ",
                                    p.name.empty() ? "(gone)" : p.name, p.kills, p.deaths);
        return text;
    };
    // Without teams the result is a single line, even if it is empty. With teams, a team without
    // present players gives no line, and players outside teams 0 and 1 are not listed.
    if (!teams)
        return {line([](const CombatantScore&) { return true; })};
    std::vector<std::string> lines;
    for (int team : {0, 1}) {
        const std::string text = line([team](const CombatantScore& p) { return p.team == team; });
        if (!text.empty())
            lines.push_back(fmt::format("Team {}: {}", team + 1, text));
    }
    return lines;
}

} // namespace Zerk
