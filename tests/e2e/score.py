"""Reads the score off the screen without a picture of the font: each digit's picture is learnt
the first time the score should show it, and from then on the screen must show that same picture
for that digit, and a picture different from every other digit's."""


class ScoreReader:
    def __init__(self):
        self.tens = {}
        self.units = {}

    def check(self, score, digits):
        """Compares digits = (tens, units) pictures with what score should show; returns a list of
        the differences found, empty when the screen agrees."""
        shown = score % 100
        problems = []
        for name, learnt, value, picture in (("tens", self.tens, shown // 10, digits[0]),
                                             ("units", self.units, shown % 10, digits[1])):
            problems += _compare(name, learnt, value, picture)
        return problems


def _compare(name, learnt, value, picture):
    if value in learnt:
        return [] if learnt[value] == picture else [f"the {name} digit no longer shows {value}"]
    twins = [other for other, seen in learnt.items() if seen == picture]
    learnt[value] = picture
    return [f"the {name} digit shows {value} as it showed {other}" for other in twins]
