// zelvocab: the keywords of every script section with the shape of their
// values, for the script checker (zelmora --check) and the checks of --set.
// The section readers never consult it (the master parser only asks for the
// nearest section name of a misspelt one); unit tests run every keyword
// listed here through its section's reader, and every word listed for a
// keyword, so the list cannot name a keyword or word the readers do not know.
//
// Value shapes, one character per value read: 'n' a number, 't' a text
// value (exactly one blank after the keyword), '*' values the checker does
// not follow (counted lists, blocks).
#pragma once
#include <span>
#include <string>

struct zelKeyword {
  const char* name;
  const char* values;
  const char* words = nullptr;  // the words its first text value may be, blank-separated; null: any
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

// The keyword (or section name) a word most likely meant to be: the same
// letters in another case, or within one letter of a name of 4 to 6 letters,
// two of a longer one; null when none is that close.
const zelKeyword* zelNearestKeyword(std::span<const zelKeyword> keys, const std::string& word);
// Only a capitalised word with small letters in it can be a misspelt section
// name: one in capitals is a script name, one in small letters free text.
const char* zelNearestSection(const std::string& word);
// The table of a section; null for a name that is none.
const zelSectionVocab* zelFindSectionVocab(const std::string& name);
const zelKeyword* zelFindKeyword(std::span<const zelKeyword> keys, const std::string& word);
// Whether `word` is one of the words k takes as its first value (any word
// when its table lists none).
bool zelIsValueWord(const zelKeyword& k, const std::string& word);
// "a, b or c" from the blank-separated list "a b c".
std::string zelListedWords(const char* words);
