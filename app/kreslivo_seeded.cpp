// SPDX-License-Identifier: MIT
// The program's window with a random source that gives the numbers on the
// command line, in turn and over again, for the tests and benchmarks that
// need to know the random pen. Each tick draws the thickness and then the
// colour, so `kreslivo_seeded 9 0` ticks to a black pen nine pixels wide
// every time. Not installed; the program itself takes no arguments.

#include "Application.h"
#include "Unit1.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class AnswersInTurn final : public RandomSource {
public:
    explicit AnswersInTurn(std::vector<int> answers) : answers_(std::move(answers)) {}

    // The answers start again from the first: the same pens after every start.
    void Randomize() override { next_ = 0; }
    // An answer beyond the range drawn from is taken modulo it.
    int Random(int n) override
    {
        const int answer = answers_[next_];
        next_ = (next_ + 1) % answers_.size();
        return answer % n;
    }

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

// The answers, or none if any argument is not a whole number from 0 up.
std::vector<int> answersIn(int argc, char** argv)
{
    std::vector<int> answers;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long answer = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || answer < 0 || answer > INT_MAX)
            return {};
        answers.push_back(static_cast<int>(answer));
    }
    return answers;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> answers = answersIn(argc, argv);
    if (answers.empty()) {
        std::fprintf(stderr, "usage: %s NUMBER...   (the random source's answers, in turn)\n",
                     argc > 0 ? argv[0] : "kreslivo_seeded");
        return 2;
    }
    Application application(argc, argv);
    TForm1* Form1 = nullptr;
    application.Initialize();
    application.CreateForm(Form1, std::make_unique<AnswersInTurn>(std::move(answers)));
    return application.Run();
}
