// The program's own texts, exactly as the user sees them.
#pragma once

namespace orvalis::msg {

// Holds the wording of prompts, outcomes and corrected input as UTF-16 constants, one shared
// object each however many sources include them.
inline constexpr char16_t kUseLoadButton[] = u"Use the \"Load input files\" button to determine input files.";
inline constexpr char16_t kNoData[] = u"No data to process. Perhaps the input is in unexpected formating.";
inline constexpr char16_t kDone[] = u"Done!";
// Ends in an open phrase with a trailing space, so that the entry being replaced can be appended
// directly.
inline constexpr char16_t kLevelNotNumber[] = u"Significance level must be a number. Set to 5 % instead of ";
inline constexpr char16_t kLevelOutOfRange[]
    = u"Confidence level must be greater than 0 and less than 100. Set to 95 % instead of ";
inline constexpr char16_t kNotContained[] = u"The reference corpus does not contain the text to explore.";
// This name is spelled out again inside `kNotForBatchMode`; change the two together.
inline constexpr char16_t kBatchOutputName[] = u"BatchKeywordsOutput.txt";
inline constexpr char16_t kNotForBatchMode[] = u"This action is not available for the batchmode. The result "
                                               u"is to be found \"BatchKeywordsOutput.txt\".";

} // namespace orvalis::msg
