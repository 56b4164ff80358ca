// zelvocab: the keywords of every script section with the shape of their
// values, for the script checker (zelmora --check). The readers themselves
// stay lenient and never consult it; a unit test runs every keyword listed
// here through its section's reader, so the list cannot name a keyword the
// readers do not know.
//
// Value shapes, one character per value read: 'n' a number, 't' a text
// value (exactly one blank after the keyword), '*' values the checker does
// not follow (counted lists, blocks).
#pragma once
#include <span>

struct zelKeyword {
  const char* name;
  const char* values;
};

struct zelSectionVocab {
  const char* section;                // "General", ...
  bool tokens;                        // keywords are tokens (Generation, Export), else words of letters
  std::span<const zelKeyword> keywords;
};

// Constant tables, in the order of the sections.
std::span<const zelSectionVocab> zelVocabulary();
// The keywords of a DepositionMap block (Terrain), which ends at END_DM.
std::span<const zelKeyword> zelDepositionVocabulary();
