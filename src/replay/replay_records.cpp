/*
 * Describes the five row records field by field, so that binding, captions and row writing can all
 * loop over one list instead of naming members. Each Fields() pairs a member's name with a pointer
 * to it, as text or as number. The script binding reads the names and pointers to expose the
 * fields, ColumnsOf takes the captions, and AppendRecords finds each column by name and copies the
 * member into its cell. The order of a list is therefore the column order of any table made from
 * it by ColumnsOf.
 */
#include "replay/replay_records.hpp"

#include <array>

namespace {

// Leaves the number pointer null; readers test the text pointer first and take the number only
// when it is null.
template <class Record>
constexpr RecordField<Record> Text(std::string_view name, std::string Record::*member) {
  return {name, member, nullptr};
}

// The mirror of Text: with the text pointer null, readers go on to the integer member.
template <class Record>
constexpr RecordField<Record> Number(std::string_view name, std::int32_t Record::*member) {
  return {name, nullptr, member};
}

}  // namespace

// The field's name is the member's own, written once.
#define PW_TEXT(field) Text(#field, &R::field)
// Both macros need a local alias R for the record type. With R = FailedData, PW_NUMBER(deathType)
// becomes Number("deathType", &R::deathType), so renaming a member also renames its caption and
// the name scripts use.
#define PW_NUMBER(field) Number(#field, &R::field)

// A member added to the struct must be added here as well: left out, it still compiles, but
// scripts cannot reach it and no column receives it.
std::span<const RecordField<ReplayRecords::BehavioralData>>
ReplayRecords::BehavioralData::Fields() {
  using R = BehavioralData;
  // Static storage is what lets the returned span outlive the call; to_array counts the entries
  // itself, so a new one needs no size changed.
  static constexpr auto fields = std::to_array<RecordField<R>>({
      PW_TEXT(userid),
      PW_TEXT(userIDGroup),
      PW_NUMBER(levelNum),
      PW_NUMBER(seedNum),
      PW_TEXT(version),
      PW_NUMBER(entryTimes),
      PW_NUMBER(answerNum),
      PW_NUMBER(removeCardID),
      PW_NUMBER(removeCardType),
      PW_NUMBER(removeHiddenCard),
      PW_NUMBER(removeOpenCard),
      PW_NUMBER(removeOpenHiddenCard),
      PW_NUMBER(handCardNum),
      PW_NUMBER(handCardPair),
      PW_NUMBER(handCardInvalid),
      PW_NUMBER(solutionNum),
      PW_NUMBER(floorMin),
      PW_NUMBER(floorMax),
      PW_NUMBER(solutionCardNumMin),
      PW_NUMBER(solutionOpenHiddenCard),
      PW_NUMBER(hiddenSolutionNum),
      PW_NUMBER(hiddenCardMin),
      PW_NUMBER(invalidSolution),
      PW_NUMBER(invalidCardNum),
      PW_NUMBER(recallCardNum),
      PW_NUMBER(timeDiff),
      PW_NUMBER(countShuffle),
      PW_NUMBER(countRecal),
      PW_NUMBER(countMagnet),
      PW_NUMBER(countRevive),
      PW_NUMBER(deathNum),
  });
  return fields;
}

// Has deathTimes and deathType where the behavioural record has answerNum and the removed card,
// and carries none of the solution or floor fields.
std::span<const RecordField<ReplayRecords::FailedData>> ReplayRecords::FailedData::Fields() {
  using R = FailedData;
  // Moving an entry moves its column in a table made by ColumnsOf, while AppendRecords still finds
  // the right cell, since it matches by name.
  static constexpr auto fields = std::to_array<RecordField<R>>({
      PW_TEXT(userid),
      PW_TEXT(userIDGroup),
      PW_NUMBER(levelNum),
      PW_NUMBER(seedNum),
      PW_TEXT(version),
      PW_NUMBER(entryTimes),
      PW_NUMBER(deathTimes),
      PW_NUMBER(deathType),
      PW_NUMBER(removeHiddenCard),
      PW_NUMBER(removeOpenCard),
      PW_NUMBER(removeOpenHiddenCard),
      PW_NUMBER(handCardNum),
      PW_NUMBER(handCardPair),
      PW_NUMBER(invalidCardNum),
      PW_NUMBER(recallCardNum),
      PW_NUMBER(timeDiff),
      PW_NUMBER(countShuffle),
      PW_NUMBER(countRecal),
      PW_NUMBER(countMagnet),
      PW_NUMBER(countRevive),
  });
  return fields;
}

// Holds the seven fields from solutionNum to hiddenCardMin twice, the second set under the same
// names with a 2 at the end. The digit is part of the caption, so the two sets fill separate
// columns.
std::span<const RecordField<ReplayRecords::LogRecallData>> ReplayRecords::LogRecallData::Fields() {
  using R = LogRecallData;
  static constexpr auto fields = std::to_array<RecordField<R>>({
      PW_TEXT(userid),
      PW_TEXT(userIDGroup),
      PW_NUMBER(levelNum),
      PW_NUMBER(seedNum),
      PW_TEXT(version),
      PW_NUMBER(entryTimes),
      PW_NUMBER(itemTimes),
      PW_NUMBER(answerNum),
      PW_NUMBER(removeHiddenCard),
      PW_NUMBER(removeOpenCard),
      PW_NUMBER(removeOpenHiddenCard),
      PW_NUMBER(handCardNum),
      PW_NUMBER(handCardPair),
      PW_NUMBER(handCardInvalid),
      PW_NUMBER(solutionNum),
      PW_NUMBER(floorMin),
      PW_NUMBER(floorMax),
      PW_NUMBER(solutionCardNumMin),
      PW_NUMBER(solutionOpenHiddenCard),
      PW_NUMBER(hiddenSolutionNum),
      PW_NUMBER(hiddenCardMin),
      PW_NUMBER(solutionNum2),
      PW_NUMBER(floorMin2),
      PW_NUMBER(floorMax2),
      PW_NUMBER(solutionCardNumMin2),
      PW_NUMBER(solutionOpenHiddenCard2),
      PW_NUMBER(hiddenSolutionNum2),
      PW_NUMBER(hiddenCardMin2),
      PW_NUMBER(invalidSolution),
      PW_NUMBER(invalidCardNum),
      PW_NUMBER(recallCardNum),
  });
  return fields;
}

// Without levelNum and seedNum, version is the third entry here but the fifth in the recall list.
// Matching by name keeps it in its own column: in a table with the recall columns, a row with
// userid u, userIDGroup g and version v starts "u,g,,,v". A table made from this list by ColumnsOf
// would lack those two columns altogether.
std::span<const RecordField<ReplayRecords::LogShuffleData>>
ReplayRecords::LogShuffleData::Fields() {
  using R = LogShuffleData;
  static constexpr auto fields = std::to_array<RecordField<R>>({
      PW_TEXT(userid),
      PW_TEXT(userIDGroup),
      PW_TEXT(version),
      PW_NUMBER(entryTimes),
      PW_NUMBER(itemTimes),
      PW_NUMBER(answerNum),
      PW_NUMBER(removeHiddenCard),
      PW_NUMBER(removeOpenCard),
      PW_NUMBER(removeOpenHiddenCard),
      PW_NUMBER(handCardNum),
      PW_NUMBER(handCardPair),
      PW_NUMBER(handCardInvalid),
      PW_NUMBER(solutionNum),
      PW_NUMBER(floorMin),
      PW_NUMBER(floorMax),
      PW_NUMBER(solutionCardNumMin),
      PW_NUMBER(solutionOpenHiddenCard),
      PW_NUMBER(hiddenSolutionNum),
      PW_NUMBER(hiddenCardMin),
      PW_NUMBER(solutionNum2),
      PW_NUMBER(floorMin2),
      PW_NUMBER(floorMax2),
      PW_NUMBER(solutionCardNumMin2),
      PW_NUMBER(solutionOpenHiddenCard2),
      PW_NUMBER(hiddenSolutionNum2),
      PW_NUMBER(hiddenCardMin2),
      PW_NUMBER(invalidSolution),
      PW_NUMBER(invalidCardNum),
      PW_NUMBER(recallCardNum),
  });
  return fields;
}

// The recall list plus removeCardType, removeCardCorrelation and removeCardFloorMin, 34 entries
// against 31. A table for these records needs all three extra columns, or AppendRecords throws
// before it adds a row.
std::span<const RecordField<ReplayRecords::LogMagnetData>> ReplayRecords::LogMagnetData::Fields() {
  using R = LogMagnetData;
  static constexpr auto fields = std::to_array<RecordField<R>>({
      PW_TEXT(userid),
      PW_TEXT(userIDGroup),
      PW_NUMBER(levelNum),
      PW_NUMBER(seedNum),
      PW_TEXT(version),
      PW_NUMBER(entryTimes),
      PW_NUMBER(itemTimes),
      PW_NUMBER(answerNum),
      PW_NUMBER(removeHiddenCard),
      PW_NUMBER(removeOpenCard),
      PW_NUMBER(removeOpenHiddenCard),
      PW_NUMBER(removeCardType),
      PW_NUMBER(removeCardCorrelation),
      PW_NUMBER(removeCardFloorMin),
      PW_NUMBER(handCardNum),
      PW_NUMBER(handCardPair),
      PW_NUMBER(handCardInvalid),
      PW_NUMBER(solutionNum),
      PW_NUMBER(floorMin),
      PW_NUMBER(floorMax),
      PW_NUMBER(solutionCardNumMin),
      PW_NUMBER(solutionOpenHiddenCard),
      PW_NUMBER(hiddenSolutionNum),
      PW_NUMBER(hiddenCardMin),
      PW_NUMBER(solutionNum2),
      PW_NUMBER(floorMin2),
      PW_NUMBER(floorMax2),
      PW_NUMBER(solutionCardNumMin2),
      PW_NUMBER(solutionOpenHiddenCard2),
      PW_NUMBER(hiddenSolutionNum2),
      PW_NUMBER(hiddenCardMin2),
      PW_NUMBER(invalidSolution),
      PW_NUMBER(invalidCardNum),
      PW_NUMBER(recallCardNum),
  });
  // The span views the static array, so callers may keep it and need not free anything.
  return fields;
}

#undef PW_TEXT
#undef PW_NUMBER
