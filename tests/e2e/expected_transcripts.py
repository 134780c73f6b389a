#!/usr/bin/python3
"""Computes the console text that the end-to-end sessions must print and
writes it to tests/e2e/transcripts, or with --check compares it with what is
checked in there.

Written from the documented behaviour of the program, not from its code: the
scenario reader, the set-up of each aircraft's frame from its angles, the
step, the keys, the pointer, the pause and the single step, the echo and the
step report. Every rounding is spelled out with its own type: `single` rounds
to IEEE single precision, `extended` holds the x87 80-bit format with its
64-bit significand, and plain Python floats are IEEE doubles. No operation is
left to a type promotion.

Each session below replays, event for event, the test in
tests/e2e/session_test.cpp that compares the program's output with its
transcript. Run it with Debian's numpy
(scripts/install-deps.sh tools installs it):
    /usr/bin/python3 tests/e2e/expected_transcripts.py [--check]
"""

import math
import pathlib
import sys

# The status that tells CTest the check was skipped.
SKIPPED = 77


def skip(reason):
    print(reason + ": transcricoes nao conferidas", file=sys.stderr)
    sys.exit(SKIPPED)


try:
    import numpy as np
except ImportError:
    skip("numpy nao instalado (apt-get install python3-numpy)")

TRANSCRIPT_DIR = pathlib.Path(__file__).resolve().parent / "transcripts"

# The program's extended products are x86-64's 80-bit long double; numpy's
# longdouble is that type only where the C compiler's is.
if np.finfo(np.longdouble).nmant != 63:
    skip("o long double desta maquina tem %d bits de mantissa, nao os 63 do formato estendido do x86"
         % np.finfo(np.longdouble).nmant)

extended = np.longdouble


def single(value):
    """The double `value` rounded to single precision, widened back (exactly)."""
    return float(np.float32(value))


def to_double(value):
    """An extended value rounded to double."""
    return float(value)


# The program's value of pi, a double literal, and the extended value
# nearest to 1/180 (an extended division is correctly rounded).
PI = 3.141592654
ONE_180TH = extended(1) / extended(180)


def radians(degrees):
    """degrees x PI, then x 1/180, both products in extended, rounded to double."""
    return to_double(extended(degrees) * extended(PI) * ONE_180TH)


# The sines and cosines are the C library's double ones (math.sin calls it),
# each rounded to single.
def sin_single(degrees):
    return single(math.sin(radians(degrees)))


def cos_single(degrees):
    return single(math.cos(radians(degrees)))


class Nave:
    def __init__(self, posicao, orientacao, vel):
        self.posicao = list(posicao)
        self.orientacao = list(orientacao)
        self.vel = vel
        self.roll = self.pitch = self.yaw = 0.0
        self.direcao = [0.0, 0.0, 0.0]
        self.up = [0.0, 0.0, 0.0]

    def set_up_frame(self):
        """direcao and up from the angles A, B, C: the images of (0, 0, -1)
        and (0, 1, 0) under Rz(C) Ry(B) Rx(A); each component formed in
        extended from the six single-precision sines and cosines, left to
        right, and rounded to double."""
        a, b, c = self.orientacao
        sA, sB, sC = (extended(sin_single(angle)) for angle in (a, b, c))
        cA, cB, cC = (extended(cos_single(angle)) for angle in (a, b, c))
        self.direcao = [to_double(-cA * sB * cC - sC * sA),
                        to_double(-sC * sB * cA + cC * sA),
                        to_double(-cA * cB)]
        self.up = [to_double(cC * sB * sA - sC * cA),
                   to_double(sA * sB * sC + cC * cA),
                   to_double(sA * cB)]


def step(nave):
    """One frame's step of the current aircraft."""
    # Along the direction it has before the turn, in double.
    nave.posicao = [p + nave.vel * d for p, d in zip(nave.posicao, nave.direcao)]

    sP, sY, sR = sin_single(nave.pitch), sin_single(nave.yaw), sin_single(nave.roll)
    cP, cY, cR = cos_single(nave.pitch), cos_single(nave.yaw), cos_single(nave.roll)
    # The second and third columns of Rz(roll) Ry(yaw) Rx(pitch), each formed
    # in double and rounded once to single.
    m1 = single(-sR * cP + cR * sP * sY)
    m2 = single(sR * sP + cR * sY * cP)
    m3 = single(cR * cP + sR * sY * sP)
    m4 = single(-cR * sP + sR * sY * cP)
    m5 = single(cY * sP)
    m6 = single(cY * cP)

    # The frame: left = up x direcao (each component in double, then single),
    # up and direcao rounded to single; the new vectors in double.
    d, u = nave.direcao, nave.up
    left = [single(u[1] * d[2] - u[2] * d[1]),
            single(u[2] * d[0] - u[0] * d[2]),
            single(u[0] * d[1] - u[1] * d[0])]
    up = [single(component) for component in u]
    direcao = [single(component) for component in d]
    nave.direcao = [-left[c] * m2 - up[c] * m4 + direcao[c] * m6 for c in range(3)]
    nave.up = [left[c] * m1 + up[c] * m3 - direcao[c] * m5 for c in range(3)]
    keep_frame_orthonormal(nave)


FRAME_TOLERANCE = 2e-6


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def keep_frame_orthonormal(nave):
    """Once either length squared is off 1, or their dot product off 0, by
    more than 2e-6, direcao is scaled to unit length and up loses its part
    along direcao and is scaled to unit length (all in double). A zero or
    non-finite frame is left alone."""
    d, u = nave.direcao, nave.up
    dd, uu, du = dot(d, d), dot(u, u), dot(d, u)
    if abs(dd - 1) <= FRAME_TOLERANCE and abs(uu - 1) <= FRAME_TOLERANCE and abs(du) <= FRAME_TOLERANCE:
        return
    if not (dd > 0 and uu > 0 and math.isfinite(dd) and math.isfinite(uu)):
        return
    d_length = math.sqrt(dd)
    d = [component / d_length for component in d]
    along = dot(u, d)
    u = [u[c] - along * d[c] for c in range(3)]
    u_length = math.sqrt(dot(u, u))
    if u_length > 0:
        u = [component / u_length for component in u]
    nave.direcao, nave.up = d, u


# The keys that change the current aircraft: the field and what is added
# to it (None: set to zero).
NAVE_KEYS = {
    "a": ("vel", 5.0), "d": ("vel", -5.0), "s": ("vel", None),
    "c": ("roll", 2.0), "z": ("roll", -2.0), "x": ("roll", None),
}


class Session:
    """The program's state and console text for a sequence of events."""

    WIDTH, HEIGHT = 400, 300

    def __init__(self, scenario):
        words = scenario.split()
        self.extents = [int(word) for word in words[:8]]
        self.terrain_name = words[8]
        count = int(words[9])
        reals = words[10:10 + 7 * count]
        # Each real is read in single precision and widened; these scenarios
        # hold small integers, which single precision holds exactly.
        assert all(float(word).is_integer() and abs(float(word)) < 2**24 for word in reals)
        values = [single(float(word)) for word in reals]
        self.fleet = [Nave(values[7 * k:7 * k + 3], values[7 * k + 3:7 * k + 6], values[7 * k + 6])
                      for k in range(count)]
        for nave in self.fleet:
            nave.set_up_frame()
        self.nave_corrente = 0
        self.camera_corrente = 0
        self.running = True
        self.text = ""
        self.print_echo()

    def print_echo(self):
        xo0, xo1, yo0, yo1, xt0, xt1, yt0, yt1 = self.extents
        self.text += "Oceano \n Xocmin = %d Xocmax = %d \n Yocmin = %d Yocmax = %d \n \n" % (xo0, xo1, yo0, yo1)
        self.text += "Terreno \n Xtemin = %d Xtemax = %d \n Ytemin = %d Ytemax = %d \n \n" % (xt0, xt1, yt0, yt1)
        self.text += "Arquivo de Entrada do Terreno: %s \n \n" % self.terrain_name
        self.text += "Quantidade de naves = %d \n" % len(self.fleet)
        for number, nave in enumerate(self.fleet, 1):
            self.text += "\n Nave %d:\n\t" % number
            self.text += "Posicao:\t(%f, %f, %f)\n\t" % tuple(nave.posicao)
            self.text += "Orientacao:\t(%f, %f, %f)\n\t" % tuple(nave.orientacao)
            self.text += "Direcao:\t(%f, %f, %f)\n\t" % tuple(nave.direcao)
            self.text += "Velocidade:\tv = %f r = %f y = %f p = %f  \n" % (nave.vel, 0.0, 0.0, 0.0)

    def current(self):
        return self.fleet[self.nave_corrente]

    def frame(self):
        step(self.current())

    def key(self, character):
        """A key and the frame it requests."""
        nave = self.current()
        key = character.lower()
        if key in NAVE_KEYS:
            field, change = NAVE_KEYS[key]
            setattr(nave, field, 0.0 if change is None else getattr(nave, field) + change)
        elif key == "v":
            self.nave_corrente = 0 if self.nave_corrente > len(self.fleet) - 2 else self.nave_corrente + 1
        elif key == "b":
            self.camera_corrente = 0 if self.camera_corrente > 50 else self.camera_corrente + 50
        self.frame()

    def pointer(self, x, y):
        """W - 2x in integers; the rest in double, left to right."""
        nave = self.current()
        nave.yaw = -(float(self.WIDTH - 2 * x) * 5.0) / self.WIDTH * 0.5
        nave.pitch = -(float(self.HEIGHT - 2 * y) * 5.0) / self.HEIGHT * 0.5

    def right_release(self):
        self.running = not self.running

    def single_step(self):
        """A left release while paused: the hint, the next tick's report of the
        state before the step, then the step's frame."""
        assert not self.running
        self.text += "\n\nUse o botao esquerdo do mouse para passo-a-passo, \n"
        self.text += "ou o botao direito do mouse para continuar.\n"
        nave = self.current()
        self.text += "\t Nave corrente: %d" % (self.nave_corrente + 1)
        self.text += "\t Posicao da camera corrente: %d metros\n" % self.camera_corrente
        self.text += "Posicao:\t(%f, %f, %f)\n" % tuple(nave.posicao)
        self.text += "Direcao:\t(%f, %f, %f)\n" % tuple(nave.direcao)
        self.text += "vel = %f\t pitch = %f\t yaw = %f\t roll = %f  \n\n" % (nave.vel, nave.pitch, nave.yaw,
                                                                              nave.roll)
        self.frame()


THREE_NAVES = ("-50 50\n-50 50\n0 3\n0 3\nterra.txt\n3\n"
               "0 0 100 90 0 0 0\n"
               "10 -20 80 90 0 45 0\n"
               "-5 5 60 90 30 -20 0\n")


def three_naves_echo():
    return Session(THREE_NAVES).text


def scripted_session():
    s = Session(THREE_NAVES)
    # The first aircraft has no speed and no rates: of the frames before the
    # pause only the first changes it (its frame rounded to single).
    s.frame()
    s.right_release()
    s.pointer(0, 0)
    s.single_step()
    s.key("a")
    s.key("a")
    s.key("c")
    s.single_step()
    s.pointer(399, 299)
    s.single_step()
    for key in ("\x1b", "\r", " ", "1"):
        s.key(key)
    s.single_step()
    s.pointer(201, 150)
    s.key("b")
    s.single_step()
    s.key("B")
    s.single_step()
    s.key("b")
    s.single_step()
    s.key("d")
    s.key("d")
    s.key("D")
    s.single_step()
    s.key("v")
    s.single_step()
    s.pointer(200, 150)
    s.single_step()
    s.key("V")
    s.key("v")
    s.single_step()
    # Still and level: the running frames after the resume change nothing
    # after the first, and the left release while running does nothing.
    s.key("s")
    s.key("x")
    s.pointer(200, 150)
    s.right_release()
    s.frame()
    s.right_release()
    s.single_step()
    return s.text


LONG_FLIGHT = "-50 50\n-50 50\n0 3\n0 3\nterra.txt\n1\n0 0 500 90 30 45 0\n"
LONG_FLIGHT_STEPS = 300


def long_flight():
    s = Session(LONG_FLIGHT)
    s.frame()
    s.right_release()
    s.pointer(390, 20)
    s.key("a")
    for _ in range(3):
        s.key("c")
    for _ in range(LONG_FLIGHT_STEPS):
        s.single_step()
    return s.text


TRANSCRIPTS = {
    "three_naves_echo.txt": three_naves_echo,
    "scripted_session.txt": scripted_session,
    "long_flight.txt": long_flight,
}


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        sys.exit("uso: expected_transcripts.py [--check]")
    differing = []
    for name, compute in TRANSCRIPTS.items():
        path = TRANSCRIPT_DIR / name
        text = compute().encode("ascii")
        if check:
            if not path.exists() or path.read_bytes() != text:
                differing.append(name)
        else:
            path.write_bytes(text)
    if differing:
        sys.exit("diferem do calculado: " + ", ".join(differing))


if __name__ == "__main__":
    main()
