/*
 * A fixed table of hand-written near misses for the demo course: a lesson sentence and the same
 * sentence with one word swapped for one a learner might say instead, such as another name,
 * number, direction or opposite. Callers read it only through NearMissVariants(), which builds the
 * table once and hands out the same reference on every call. Entries hold plain pointers to string
 * literals, so nothing in them is owned or freed.
 */
#pragma once

#include <vector>

// Sentences of the demo course with one word changed, as a learner might
// say them by mistake: each must be rejected when judged against the
// original.
struct NearMissVariant {
    // The lesson the original belongs to. Entries run from lesson 1 to 5 in ascending order, so
    // the rows of one lesson sit next to each other.
    int lesson;
    // Must match the lesson's text, punctuation included, since the variant is judged against it.
    const char* original; // the English text of the lesson
    // Keeps every other word and the punctuation of the original, so the judge has only the one
    // word to tell apart; for example "Turn left at the traffic lights." becomes "Turn right at
    // the traffic lights.".
    const char* spoken;
};

// Returns a reference, not a copy. The vector is a function-local static, built from its
// initializer on the first call (only once, even with several threads) and kept until the program
// ends, so the reference and the pointers inside it stay valid.
inline const std::vector<NearMissVariant>& NearMissVariants()
{
    // Each swap replaces a word with an ordinary one of the same sort (number for number, place
    // for place, left for right), so the sentence stays sensible and a rejection can only come
    // from hearing that one word.
    static const std::vector<NearMissVariant> variants = {
        {1, "Hello, my name is Anna.", "Hello, my name is Jack."},
        {1, "Nice to meet you.", "Nice to see you."},
        {1, "How are you today?", "How are you tonight?"},
        {1, "Where are you from?", "Where are they from?"},
        {1, "I'm from China.", "I'm from Japan."},
        {1, "What do you do?", "What do you want?"},
        {1, "This is my friend Tom.", "This is my brother Tom."},
        {1, "See you later.", "See you tomorrow."},
        {1, "I'm from Canada. I'm a teacher here.", "I'm from Canada. I'm a doctor here."},
        {1, "A little. I have a meeting at ten.", "A little. I have a meeting at nine."},
        {1, "Then I won't keep you. Have a nice day!", "Then I won't keep you. Have a good day!"},
        {1, "If you need any help, just ask me.", "If you need any money, just ask me."},
        {2, "A table for two, please.", "A table for four, please."},
        {2, "Can I see the menu, please?", "Can I see the bill, please?"},
        {2, "I'd like the chicken soup, please.", "I'd like the chicken salad, please."},
        {2, "What would you like to drink?", "What would you like to eat?"},
        {2, "Could I have a glass of water?", "Could I have a glass of milk?"},
        {2, "This is delicious.", "This is terrible."},
        {2, "Good evening. Do you have a reservation?", "Good morning. Do you have a reservation?"},
        {2, "A cup of green tea, please.", "A cup of black tea, please."},
        {2, "Yes, it was delicious.", "Yes, it was wonderful."},
        {2, "Can I pay by card?", "Can I pay by cash?"},
        {2, "Of course. Have a nice evening.", "Of course. Have a nice weekend."},
        {2, "Great, thank you very much.", "Great, thank you so much."},
        {3, "Excuse me, where is the train station?", "Excuse me, where is the bus station?"},
        {3, "How do I get to the museum?", "How do I get to the library?"},
        {3, "Turn left at the traffic lights.", "Turn right at the traffic lights."},
        {3, "It's on your right.", "It's on your left."},
        {3, "It's about ten minutes on foot.", "It's about five minutes on foot."},
        {3, "Could you show me on the map?", "Could you show him on the map?"},
        {3, "Excuse me, is there a bank near here?", "Excuse me, is there a bank near there?"},
        {3, "Go straight and turn right at the second corner.", "Go straight and turn left at the second corner."},
        {3, "No, it's only five minutes away.", "No, it's only two minutes away."},
        {3, "Where is the bus stop?", "Where is the train stop?"},
        {3, "Thank you so much for your help.", "Thank you so much for your time."},
        {3, "Can I walk there?", "Can I drive there?"},
        {4, "How much is this shirt?", "How much is this jacket?"},
        {4, "Do you have it in a larger size?", "Do you have it in a smaller size?"},
        {4, "It's a bit too expensive.", "It's a bit too small."},
        {4, "I'll take it.", "I'll buy it."},
        {4, "Where is the fitting room?", "Where is the waiting room?"},
        {4, "Yes, I'm looking for a jacket.", "Yes, I'm looking for a shirt."},
        {4, "What color would you like?", "What size would you like?"},
        {4, "How much are these shoes?", "How much are these socks?"},
        {4, "They're sixty dollars.", "They're seventy dollars."},
        {4, "Okay. Do you have them in size eight?", "Okay. Do you have them in size nine?"},
        {4, "Sure. Would you like a bag?", "Sure. Would you like a receipt?"},
        {4, "Here's thirty.", "Here's forty."},
        {5, "I'd like to book a room for two nights.", "I'd like to book a room for three nights."},
        {5, "Where can I buy a ticket?", "Where can I get a ticket?"},
        {5, "What time does the train leave?", "What time does the bus leave?"},
        {5, "A one-way ticket to Boston, please.", "A one-way ticket to Chicago, please."},
        {5, "Here is my passport.", "Here is my ticket."},
        {5, "Is breakfast included?", "Is dinner included?"},
        {5, "How long does the flight take?", "How long does the train take?"},
        {5, "Can I have a window seat?", "Can I have a front seat?"},
        {5, "Have a nice trip!", "Have a nice day!"},
        {5, "When is the next train?", "When is the last train?"},
        {5, "About two hours.", "About three hours."},
        {5, "Yes, breakfast is from seven to ten.", "Yes, breakfast is from six to ten."},
    };
    return variants;
}
