#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One field of a row record: its name, which is also the caption of the column it fills, and
// the member that holds it (a text or a 32-bit integer; exactly one is set).
template <class Record>
struct RecordField {
  std::string_view name;
  std::string Record::*text = nullptr;
  std::int32_t Record::*number = nullptr;
};

// The five row records of the replay analyser, made and filled by the analysis scripts. What
// each integer means is the scripts' business; the host only copies the fields, in their
// declared order, into the columns of the same name. ReplayManager inherits them, so they read
// as ReplayManager::BehavioralData and so on, as the scripts name them.
struct ReplayRecords {
  struct BehavioralData {
    std::string userid, userIDGroup;
    std::int32_t levelNum = 0, seedNum = 0;
    std::string version;
    std::int32_t entryTimes = 0, answerNum = 0, removeCardID = 0, removeCardType = 0,
                 removeHiddenCard = 0, removeOpenCard = 0, removeOpenHiddenCard = 0,
                 handCardNum = 0, handCardPair = 0, handCardInvalid = 0, solutionNum = 0,
                 floorMin = 0, floorMax = 0, solutionCardNumMin = 0, solutionOpenHiddenCard = 0,
                 hiddenSolutionNum = 0, hiddenCardMin = 0, invalidSolution = 0, invalidCardNum = 0,
                 recallCardNum = 0, timeDiff = 0, countShuffle = 0, countRecal = 0, countMagnet = 0,
                 countRevive = 0, deathNum = 0;

    static std::span<const RecordField<BehavioralData>> Fields();
  };

  struct FailedData {
    std::string userid, userIDGroup;
    std::int32_t levelNum = 0, seedNum = 0;
    std::string version;
    std::int32_t entryTimes = 0, deathTimes = 0, deathType = 0, removeHiddenCard = 0,
                 removeOpenCard = 0, removeOpenHiddenCard = 0, handCardNum = 0, handCardPair = 0,
                 invalidCardNum = 0, recallCardNum = 0, timeDiff = 0, countShuffle = 0,
                 countRecal = 0, countMagnet = 0, countRevive = 0;

    static std::span<const RecordField<FailedData>> Fields();
  };

  struct LogRecallData {
    std::string userid, userIDGroup;
    std::int32_t levelNum = 0, seedNum = 0;
    std::string version;
    std::int32_t entryTimes = 0, itemTimes = 0, answerNum = 0, removeHiddenCard = 0,
                 removeOpenCard = 0, removeOpenHiddenCard = 0, handCardNum = 0, handCardPair = 0,
                 handCardInvalid = 0, solutionNum = 0, floorMin = 0, floorMax = 0,
                 solutionCardNumMin = 0, solutionOpenHiddenCard = 0, hiddenSolutionNum = 0,
                 hiddenCardMin = 0, solutionNum2 = 0, floorMin2 = 0, floorMax2 = 0,
                 solutionCardNumMin2 = 0, solutionOpenHiddenCard2 = 0, hiddenSolutionNum2 = 0,
                 hiddenCardMin2 = 0, invalidSolution = 0, invalidCardNum = 0, recallCardNum = 0;

    static std::span<const RecordField<LogRecallData>> Fields();
  };

  // A recall record without levelNum and seedNum: a shuffle row leaves those two cells of its
  // table empty.
  struct LogShuffleData {
    std::string userid, userIDGroup, version;
    std::int32_t entryTimes = 0, itemTimes = 0, answerNum = 0, removeHiddenCard = 0,
                 removeOpenCard = 0, removeOpenHiddenCard = 0, handCardNum = 0, handCardPair = 0,
                 handCardInvalid = 0, solutionNum = 0, floorMin = 0, floorMax = 0,
                 solutionCardNumMin = 0, solutionOpenHiddenCard = 0, hiddenSolutionNum = 0,
                 hiddenCardMin = 0, solutionNum2 = 0, floorMin2 = 0, floorMax2 = 0,
                 solutionCardNumMin2 = 0, solutionOpenHiddenCard2 = 0, hiddenSolutionNum2 = 0,
                 hiddenCardMin2 = 0, invalidSolution = 0, invalidCardNum = 0, recallCardNum = 0;

    static std::span<const RecordField<LogShuffleData>> Fields();
  };

  // A recall record with what the magnet removed, after removeOpenHiddenCard.
  struct LogMagnetData {
    std::string userid, userIDGroup;
    std::int32_t levelNum = 0, seedNum = 0;
    std::string version;
    std::int32_t entryTimes = 0, itemTimes = 0, answerNum = 0, removeHiddenCard = 0,
                 removeOpenCard = 0, removeOpenHiddenCard = 0, removeCardType = 0,
                 removeCardCorrelation = 0, removeCardFloorMin = 0, handCardNum = 0,
                 handCardPair = 0, handCardInvalid = 0, solutionNum = 0, floorMin = 0, floorMax = 0,
                 solutionCardNumMin = 0, solutionOpenHiddenCard = 0, hiddenSolutionNum = 0,
                 hiddenCardMin = 0, solutionNum2 = 0, floorMin2 = 0, floorMax2 = 0,
                 solutionCardNumMin2 = 0, solutionOpenHiddenCard2 = 0, hiddenSolutionNum2 = 0,
                 hiddenCardMin2 = 0, invalidSolution = 0, invalidCardNum = 0, recallCardNum = 0;

    static std::span<const RecordField<LogMagnetData>> Fields();
  };
};
