#pragma once

#include <cstdint>
#include <vector>

#include "levelgen/play_aids.hpp"
#include "levelgen/play_move.hpp"
#include "levelgen/play_table.hpp"
#include "levelgen/simulated_player.hpp"

// The simulated player of the skill scale (`--player near-best`, the default). Each pick is
// drawn among the free tiles by a softmax over their scores, so a weaker player makes near
// misses (a pick almost as good as the best) far more often than blunders. It plans with what
// its table's sight makes out: for a tile's kind it counts the picks that would finish the
// kind's triple from the tiles it sees (a free tile costs one pick, a seen covered tile one
// pick plus one per tile still over it) and prefers the cheapest plan that fits the tray.
//
// Scores are in picks: finishing a triple scores 10, a plan of P picks 6 - P (plus one pick
// per tile of the kind already in the tray), a pick with no plan about -2, a pick that fills
// the tray -10; a tenth of a pick per tile the pick frees breaks near ties. The temperature is
// Temperature(skill): skill 1 always takes a best score (ties at random), skill 0 takes every
// candidate alike.
class NearBestPlayer {
 public:
  struct Candidate {
    std::int32_t tile = 0;
    double score = 0;
  };

  // Throws std::invalid_argument for a skill outside 0..1 or a negative aid count.
  explicit NearBestPlayer(double skill, PlayAids aids = {});

  // Plays `table` from where it stands to the end. The same table and seed play the same way.
  PlayOutcome Play(PlayTable table, std::uint32_t seed,
                   std::vector<PlayMove>* moves = nullptr) const;

  // The softmax temperature in picks: kScale * ((1 - skill) / skill)^2, so that the middle of
  // the scale (0.5) weighs a pick one score unit worse by e^-1/kScale and skill 0.9 by far less
  // often; infinite at 0, 0 at 1.
  static double Temperature(double skill);
  static constexpr double kScale = 3.0;

  // The free tiles but `banned` (unless it is the only one) with their scores.
  static std::vector<Candidate> Score(const PlayTable& table, std::int32_t banned);

  double skill() const { return skill_; }
  const PlayAids& aids() const { return aids_; }

 private:
  std::int32_t Choose(const std::vector<Candidate>& candidates, engine::Xorshift128& random) const;

  double skill_;
  double temperature_ = 0;
  PlayAids aids_;
};
