#pragma once

#include <string>

namespace samplelesson {

// A small valid lesson. Tests edit it into broken ones, so its line numbers
// matter: line 5 is the first [key], 13 the second, 21 the [dialog], 22 [A],
// 28 [B].
inline const std::string kValidLesson = R"(# a comment
title1: Greetings
title2: 问候

[key]
english: Nice to meet you.
chinese: 很高兴认识你。
hint: Nice __ ____ ___.
recognition: nice to meet you
sound: key_01
speed: 70

[key]
english: How are you?
chinese: 你好吗？
hint: How ___ ___?
recognition: how are you
sound: key_02
speed: 80

[dialog]
[A]
english: Hi, I'm Tom.
chinese: 你好，我是汤姆。
recognition: hi i'm tom
sound: dialog1_01
speed: 60
[B]
english: Hello, Tom.
chinese: 你好，汤姆。
recognition: hello tom
sound: dialog1_02
speed: 65
)";

// Its words and no others, as a pronouncing dictionary.
inline const std::string kSampleDictionary = "nice N AY S\nto T UW\nmeet M IY T\nyou Y UW\nhow HH AW\n"
                                             "are AA R\nhi HH AY\ni'm AY M\ntom T AA M\nhello HH AH L OW\n"
                                             "hello(2) HH EH L OW\n";

} // namespace samplelesson
