#!/usr/bin/env python3
"""Writes a collection of games shaped like an online chess site's export, for bench/compare.

Usage: site_export.py OUT [MEGABYTES]   (default 100)

Each game has the seven tags and a site's own (Elo, rating changes, time control, ECO, opening,
termination); every move is followed by its evaluation and clock in a comment, some by a glyph
or an annotation number and a word on the mistake; the moves of each game are on one line. The
moves are legal: a pool of games is played by random legal moves, biased towards checks and
captures, under a move generator of this file's own (so the collection needs no chess library);
a share of the pool ends in checkmate. The output draws games from the pool with fresh tags,
clocks and evaluations, a game that is not mated cut at a random move, and ends it as a site
would: checkmate, resignation, time forfeit or a draw, the result tag and token matching. The
same arguments give the same bytes: the random numbers come from one fixed seed.
"""
import random
import sys

# The board is 0x88: square = 16 * rank + file, and (square & 0x88) != 0 is off the board.
# Pieces are small integers, Black's with bit 3 set; 0 is an empty square.
PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING = 1, 2, 3, 4, 5, 6
BLACK = 8
LETTERS = " PNBRQK"
VALUES = (0, 1, 3, 3, 5, 9, 0)
KNIGHT_STEPS = (33, 31, 18, 14, -14, -18, -31, -33)
KING_STEPS = (1, -1, 16, -16, 17, 15, -15, -17)
DIAGONALS = (17, 15, -15, -17)
LINES = (1, -1, 16, -16)
# Castling rights as bits, and the rights a move to or from each corner and king square takes
# away.
WK, WQ, BK, BQ = 1, 2, 4, 8
RIGHTS_LOST = {0x04: WK | WQ, 0x07: WK, 0x00: WQ, 0x74: BK | BQ, 0x77: BK, 0x70: BQ}


def Name(square):
    return "abcdefgh"[square & 7] + "12345678"[square >> 4]


class Position:
    __slots__ = ("board", "white", "castling", "ep", "kings")

    def __init__(self):
        self.board = [0] * 128
        back = (ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK)
        for f in range(8):
            self.board[f] = back[f]
            self.board[16 + f] = PAWN
            self.board[96 + f] = PAWN | BLACK
            self.board[112 + f] = back[f] | BLACK
        self.white = True
        self.castling = WK | WQ | BK | BQ
        self.ep = -1
        self.kings = [0x04, 0x74]


def Attacked(board, square, byWhite):
    """Whether a piece of the given side attacks square on board."""
    colour = 0 if byWhite else BLACK
    for a in ((square - 15, square - 17) if byWhite else (square + 15, square + 17)):
        if not a & 0x88 and board[a] == PAWN | colour:
            return True
    for step in KNIGHT_STEPS:
        a = square + step
        if not a & 0x88 and board[a] == KNIGHT | colour:
            return True
    for step in KING_STEPS:
        a = square + step
        if not a & 0x88 and board[a] == KING | colour:
            return True
    for steps, piece in ((DIAGONALS, BISHOP), (LINES, ROOK)):
        for step in steps:
            a = square + step
            while not a & 0x88:
                p = board[a]
                if p:
                    if p == piece | colour or p == QUEEN | colour:
                        return True
                    break
                a += step
    return False


def PseudoMoves(pos):
    """Moves as (from, to, promotion piece or 0), some of which may leave the king in check."""
    board, moves = pos.board, []
    colour = 0 if pos.white else BLACK
    forward = 16 if pos.white else -16
    startRank = 1 if pos.white else 6
    lastRank = 7 if pos.white else 0
    for s in range(128):
        if s & 0x88:
            continue
        p = board[s]
        if not p or (p & BLACK) != colour:
            continue
        kind = p & 7
        if kind == PAWN:
            t = s + forward
            targets = []
            if not board[t]:
                targets.append(t)
                if s >> 4 == startRank and not board[t + forward]:
                    moves.append((s, t + forward, 0))
            for t2 in (t - 1, t + 1):
                if t2 & 0x88:
                    continue
                if t2 == pos.ep or (board[t2] and (board[t2] & BLACK) != colour):
                    targets.append(t2)
            for t2 in targets:
                if t2 >> 4 == lastRank:
                    moves.extend((s, t2, q) for q in (QUEEN, ROOK, BISHOP, KNIGHT))
                else:
                    moves.append((s, t2, 0))
        elif kind == KNIGHT or kind == KING:
            for step in (KNIGHT_STEPS if kind == KNIGHT else KING_STEPS):
                t = s + step
                if not t & 0x88 and (not board[t] or (board[t] & BLACK) != colour):
                    moves.append((s, t, 0))
        else:
            steps = DIAGONALS if kind == BISHOP else LINES if kind == ROOK else KING_STEPS
            for step in steps:
                t = s + step
                while not t & 0x88:
                    if board[t]:
                        if (board[t] & BLACK) != colour:
                            moves.append((s, t, 0))
                        break
                    moves.append((s, t, 0))
                    t += step
    # Castling: the squares between empty, the king not in check and not passing an attacked
    # square; the square it lands on is checked with the other moves.
    home = 0x00 if pos.white else 0x70
    safe = lambda *squares: not any(Attacked(board, home + f, not pos.white) for f in squares)
    if pos.castling & (WK if pos.white else BK) and not board[home + 5] and not board[home + 6]:
        if safe(4, 5):
            moves.append((home + 4, home + 6, 0))
    if pos.castling & (WQ if pos.white else BQ) and not any(board[home + f] for f in (1, 2, 3)):
        if safe(4, 3):
            moves.append((home + 4, home + 2, 0))
    return moves


def Play(pos, move):
    """The position after move (which must be pseudo-legal)."""
    s, t, promotion = move
    board = pos.board[:]
    p = board[s]
    kind = p & 7
    board[t] = (promotion | (p & BLACK)) if promotion else p
    board[s] = 0
    if kind == PAWN and t == pos.ep:
        board[t - (16 if pos.white else -16)] = 0
    if kind == KING and abs(t - s) == 2:
        rookFrom, rookTo = (s + 3, s + 1) if t > s else (s - 4, s - 1)
        board[rookTo] = board[rookFrom]
        board[rookFrom] = 0
    after = Position.__new__(Position)
    after.board = board
    after.white = not pos.white
    after.castling = pos.castling & ~(RIGHTS_LOST.get(s, 0) | RIGHTS_LOST.get(t, 0))
    after.ep = (s + t) // 2 if kind == PAWN and abs(t - s) == 32 else -1
    after.kings = pos.kings[:]
    if kind == KING:
        after.kings[0 if pos.white else 1] = t
    return after


def InCheck(pos):
    return Attacked(pos.board, pos.kings[0 if pos.white else 1], not pos.white)


def LegalMoves(pos):
    """The legal moves, each with the position it leads to."""
    result = []
    for move in PseudoMoves(pos):
        after = Play(pos, move)
        if not Attacked(after.board, after.kings[0 if pos.white else 1], after.white):
            result.append((move, after))
    return result


def HasLegalMove(pos):
    for move in PseudoMoves(pos):
        after = Play(pos, move)
        if not Attacked(after.board, after.kings[0 if pos.white else 1], after.white):
            return True
    return False


def San(pos, move, legal, suffix):
    s, t, promotion = move
    kind = pos.board[s] & 7
    capture = pos.board[t] != 0 or (kind == PAWN and t == pos.ep)
    if kind == KING and abs(t - s) == 2:
        return ("O-O" if t > s else "O-O-O") + suffix
    if kind == PAWN:
        text = (Name(s)[0] + "x" if capture else "") + Name(t)
        if promotion:
            text += "=" + LETTERS[promotion]
        return text + suffix
    rivals = [m[0] for m, _ in legal if m[1] == t and m[0] != s and pos.board[m[0]] & 7 == kind]
    where = ""
    if rivals:
        if all((r & 7) != (s & 7) for r in rivals):
            where = Name(s)[0]
        elif all((r >> 4) != (s >> 4) for r in rivals):
            where = Name(s)[1]
        else:
            where = Name(s)
    return LETTERS[kind] + where + ("x" if capture else "") + Name(t) + suffix


def Material(pos):
    """White's material lead in pawns, and whether only kings and one minor piece are left."""
    lead, pieces, minors = 0, 0, 0
    for s in range(128):
        p = pos.board[s]
        if s & 0x88 or not p or p & 7 == KING:
            continue
        pieces += 1
        minors += p & 7 in (KNIGHT, BISHOP)
        lead += VALUES[p & 7] * (-1 if p & BLACK else 1)
    return lead, pieces == 0 or (pieces == 1 and minors == 1)


def PlayGame(rng, seekMate, maxPlies):
    """One game of random legal moves as a list of (SAN, material lead, legal moves' SANs);
    and how it ended: 'mate', 'stalemate', 'material' (too little to mate) or 'open'. A game
    that seeks mate plays a mating move whenever it has one."""
    pos = Position()
    legal = LegalMoves(pos)
    plies = []
    # Checks drive a king into the open, where random play mates it more often than not.
    checkWeight, captureWeight = (8, 1) if seekMate else (2, 3)
    while len(plies) < maxPlies:
        choice = None
        if seekMate:
            for move, after in legal:
                if InCheck(after) and not HasLegalMove(after):
                    choice = (move, after)
                    break
        if choice is None:
            weights = [1 + captureWeight * (pos.board[m[1]] != 0) + checkWeight * InCheck(a)
                       for m, a in legal]
            choice = rng.choices(legal, weights)[0]
        move, after = choice
        nextLegal = LegalMoves(after)
        check = InCheck(after)
        suffix = ("#" if not nextLegal else "+") if check else ""
        san = San(pos, move, legal, suffix)
        lead, bare = Material(after)
        # Another move of the same position, for the word on a mistake.
        other = rng.choice(legal)[0]
        alternative = San(pos, other, legal, "") if other != move else None
        plies.append((san, lead, alternative))
        pos, legal = after, nextLegal
        if not legal:
            return plies, "mate" if check else "stalemate"
        if bare:
            return plies, "material"
    return plies, "open"


def MakePool(rng, size):
    pool = []
    while len(pool) < size:
        seekMate = rng.random() < 0.55
        plies, end = PlayGame(rng, seekMate, rng.randint(30, 160) if not seekMate else 240)
        if len(plies) >= 12:
            pool.append((plies, end))
    return pool


OPENINGS = (
    ("B01", "Scandinavian Defense"), ("C00", "French Defense"), ("B20", "Sicilian Defense"),
    ("C50", "Italian Game"), ("C60", "Ruy Lopez"), ("D02", "Queen's Pawn Game"),
    ("A00", "Van't Kruijs Opening"), ("B10", "Caro-Kann Defense"), ("E60", "King's Indian Defense"),
    ("A40", "Horwitz Defense"), ("C41", "Philidor Defense"), ("D06", "Queen's Gambit Declined"),
)
CONTROLS = (("Bullet", 60, 0), ("Blitz", 180, 0), ("Blitz", 180, 2), ("Blitz", 300, 3),
            ("Rapid", 600, 0), ("Rapid", 900, 10), ("Classical", 1800, 0))
NAMES = ("Kasparov", "Polgar", "Tal", "Capablanca", "Anand", "Carlsen", "Hou", "Nakamura",
         "Firouzja", "Ding", "Giri", "Caruana", "Nepo", "Gukesh", "Abdusattorov", "Keymer")
GLYPHS = ((" $1", "!"), (" $2", "?"), (" $3", "!!"), (" $4", "??"), (" $5", "!?"), (" $6", "?!"))
MISTAKES = {"?": "Mistake", "??": "Blunder", "?!": "Inaccuracy"}


def Clock(seconds):
    seconds = max(0, int(seconds))
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def Eval(lead, rng, mateIn):
    if mateIn is not None:
        return f"#{mateIn}"
    return f"{lead + rng.gauss(0, 0.6):.2f}"


def WriteGame(out, rng, number, plies, end):
    speed, base, increment = rng.choice(CONTROLS)
    eco, opening = rng.choice(OPENINGS)
    if end == "mate":
        n = len(plies)
        result = "1-0" if n % 2 else "0-1"
        termination = "Normal"
    else:
        # A game that goes on is cut at a random move, where one side resigns, loses on time
        # or the two agree a draw.
        if end == "open":
            n = rng.randint(min(20, len(plies)), len(plies))
        else:
            n = len(plies)
        how = "draw" if end != "open" else rng.choices(("resign", "time", "draw"), (6, 2, 2))[0]
        if how == "draw":
            result, termination = "1/2-1/2", "Normal"
        else:
            result = rng.choice(("1-0", "0-1"))
            termination = "Normal" if how == "resign" else "Time forfeit"
    whiteElo, blackElo = rng.randint(800, 2800), rng.randint(800, 2800)
    diff = rng.randint(1, 12)
    won, lost = f"+{diff}", f"-{diff}"
    gain = {"1-0": (won, lost), "0-1": (lost, won)}.get(result, ("+0", "+0"))
    white, black = rng.sample(NAMES, 2)
    day = f"2024.{rng.randint(1, 12):02d}.{rng.randint(1, 28):02d}"
    tags = (
        ("Event", f"Rated {speed} game"), ("Site", f"https://example.org/{number:08x}"),
        ("Date", day), ("Round", "-"), ("White", f"{white}{rng.randint(1, 999)}"),
        ("Black", f"{black}{rng.randint(1, 999)}"), ("Result", result), ("UTCDate", day),
        ("UTCTime", f"{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"),
        ("WhiteElo", str(whiteElo)), ("BlackElo", str(blackElo)),
        ("WhiteRatingDiff", gain[0]), ("BlackRatingDiff", gain[1]),
        ("ECO", eco), ("Opening", opening), ("TimeControl", f"{base}+{increment}"),
        ("Termination", termination),
    )
    parts = [f'[{name} "{value}"]\n' for name, value in tags]
    parts.append("\n")
    clocks = [float(base), float(base)]
    moves = []
    for i in range(n):
        san, lead, alternative = plies[i]
        side = i % 2
        clocks[side] = max(0.0, clocks[side] - rng.expovariate(1 / max(1.0, base / 60)) + increment)
        if termination == "Time forfeit" and i >= n - 2 and (side == 0) == (result == "0-1"):
            clocks[side] = 0.0
        if i % 2 == 0:
            number = f"{i // 2 + 1}. "
        else:
            number = f"{i // 2 + 1}... "
        # A site's evaluation is White's view; "#k": the mating side mates in k moves.
        mateIn = None
        if end == "mate" and n - i <= 6:
            mateIn = (n - i) // 2 if result == "1-0" else -((n - i) // 2)
        glyph, words = "", ""
        if i > 0 and rng.random() < 0.06:
            nag, mark = rng.choice(GLYPHS)
            glyph = mark if rng.random() < 0.7 else nag
            if mark in MISTAKES and alternative:
                words = f" {{ {MISTAKES[mark]}. {alternative} was best. }}"
        moves.append(f"{number}{san}{glyph} {{ [%eval {Eval(lead, rng, mateIn)}] "
                     f"[%clk {Clock(clocks[side])}] }}{words}")
    parts.append(" ".join(moves))
    parts.append(f" {result}\n\n")
    text = "".join(parts)
    out.write(text)
    return len(text)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: site_export.py OUT [MEGABYTES]")
    limit = int(float(sys.argv[2] if len(sys.argv) == 3 else 100) * 1024 * 1024)
    rng = random.Random(20240601)
    # Playing is the slow part: a pool of games is played once and drawn from again and again,
    # each time with its own tags, clocks and evaluations, and cut at its own move.
    pool = MakePool(rng, 600)
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        number, written = 0, 0
        while written < limit:
            plies, end = pool[number] if number < len(pool) else rng.choice(pool)
            written += WriteGame(out, rng, number, plies, end)
            number += 1


if __name__ == "__main__":
    main()
