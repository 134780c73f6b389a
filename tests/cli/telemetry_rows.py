#!/usr/bin/env python3
"""flightsim --replay TAPE --telemetry FILE.csv on the example tape, checked
row by row at a table of frames against what the program itself prints at
those frames: for each frame N the tape is cut just before frame N is
applied and a single step is asked for there (a right-button release to
pause if it is running, a left-button release, a tick), so that --no-window
prints the step report of the aircraft as frame N draws it. The report gives
every column but the time, which is counted here from the tape's ticks, and
the height above what lies below, computed here from the terrain file and
the scenario's ocean. No X server.

    telemetry_rows.py FLIGHTSIM EXAMPLE_FOLDER
"""
import os
import re
import subprocess
import sys
import tempfile

HEADER_LINES = 5
COLUMNS = ("quadro,tempo_s,nave,x_m,y_m,z_m,direcao_x,direcao_y,direcao_z,vel_m_passo,rolagem_graus_passo,"
           "guinada_graus_passo,arfagem_graus_passo,altura_m,camera_m")
REPORT = re.compile(
    r"\t Nave corrente: (\d+)\t Posicao da camera corrente: (-?\d+) metros\n"
    r"Posicao:\t\(([^,]+), ([^,]+), ([^)]+)\)\n"
    r"Direcao:\t\(([^,]+), ([^,]+), ([^)]+)\)\n"
    r"vel = (\S+)\t pitch = (\S+)\t yaw = (\S+)\t roll = (\S+)  \n\n")


def events(tape_lines):
    """(line, kind, count) for each line of events after the header."""
    for line in tape_lines[HEADER_LINES:]:
        words = line.split()
        if words[0] in ("tique", "quadro", "tique-quadro"):
            yield line, words[0], int(words[1])
        else:
            yield line, words[0], 1


def cut_before(tape_lines, frame):
    """The tape's lines up to just before `frame` (from 1) is applied, and
    the ticks played by then."""
    kept = tape_lines[:HEADER_LINES]
    frames = ticks = 0
    for line, kind, count in events(tape_lines):
        if kind in ("quadro", "tique-quadro") and frames + count >= frame:
            before = frame - frames - 1
            if before:
                kept.append("%s %d" % (kind, before))
            if kind == "tique-quadro":
                kept.append("tique 1")
            return kept, ticks + before + (kind == "tique-quadro")
        if kind in ("tique", "tique-quadro"):
            ticks += count
        if kind in ("quadro", "tique-quadro"):
            frames += count
        kept.append(line)
    raise ValueError("a fita tem so %d quadros" % frames)


def replay(program, folder, lines, scratch):
    path = os.path.join(scratch, "corte.fita")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    run = subprocess.run([program, "--replay", path, "--no-window", folder], capture_output=True, text=True)
    return run.stdout


def report_at(program, folder, tape_lines, frame, scratch):
    """The step report of the aircraft as `frame` draws it, and the ticks."""
    kept, ticks = cut_before(tape_lines, frame)
    printed = replay(program, folder, kept, scratch)
    # Running: pause, then step. Paused: the right button would resume, so step alone.
    for probe in (["botao 2 1 0 0", "botao 0 1 0 0", "tique 1"], ["botao 0 1 0 0", "tique 1"]):
        stepped = replay(program, folder, kept + probe, scratch)
        found = REPORT.findall(stepped[len(printed):]) if stepped.startswith(printed) else []
        if found:
            return found[-1], ticks
    raise AssertionError("nenhum relatorio do passo no quadro %d" % frame)


def scenario(folder):
    with open(os.path.join(folder, "input.txt")) as f:
        words = f.read().split()
    ocean = [int(w) for w in words[0:4]]
    terrain = [int(w) for w in words[4:8]]
    with open(os.path.join(folder, words[8])) as f:
        values = [int(w) for w in f.read().split()]
    x_samples, y_samples = terrain[1] - terrain[0], terrain[3] - terrain[2]
    heights = [values[i * y_samples:(i + 1) * y_samples] for i in range(x_samples)]
    return ocean, terrain, heights


def height_above(place, x, y, z):
    """Above the terrain's surface (the two triangles of the cell below, the
    one at the cell's low corner where u + v <= 1), the ocean's plane, or
    the higher of them; None over neither."""
    ocean, terrain, heights = place
    surfaces = []
    u_all, v_all = x - terrain[0], y - terrain[2]
    cells_x, cells_y = len(heights) - 1, len(heights[0]) - 1
    if 0 <= u_all <= cells_x and 0 <= v_all <= cells_y:
        i, j = min(int(u_all), cells_x - 1), min(int(v_all), cells_y - 1)
        u, v = u_all - i, v_all - j
        h00, h10, h01, h11 = heights[i][j], heights[i + 1][j], heights[i][j + 1], heights[i + 1][j + 1]
        if u + v <= 1:
            surfaces.append(h00 + u * (h10 - h00) + v * (h01 - h00))
        else:
            surfaces.append(h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11))
    if min(ocean[0:2]) <= x <= max(ocean[0:2]) and min(ocean[2:4]) <= y <= max(ocean[2:4]):
        surfaces.append(0.0)
    return z - max(surfaces) if surfaces else None


def main():
    program, folder = sys.argv[1], sys.argv[2]
    with open(os.path.join(folder, "voo.fita")) as f:
        tape_lines = f.read().splitlines()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        csv_path = os.path.join(scratch, "voo.csv")
        run = subprocess.run([program, "--replay", os.path.join(folder, "voo.fita"), "--telemetry", csv_path, folder],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stdout or run.stderr:
            print("FALHOU: --telemetry: status %d, saida %r, erros %r" % (run.returncode, run.stdout, run.stderr))
            return 1
        with open(csv_path) as f:
            rows = f.read().split("\n")
        if rows[0] != COLUMNS or rows[-1] != "":
            print("FALHOU: cabecalho %r, ultima linha %r" % (rows[0], rows[-1]))
            return 1
        rows = rows[1:-1]
        total = sum(count for _, kind, count in events(tape_lines) if kind in ("quadro", "tique-quadro"))
        if len(rows) != total:
            failures.append("%d linhas, e a fita tem %d quadros" % (len(rows), total))
        # The first frames, the one after each key (the camera, the aircraft,
        # the overlay) and each button (the pause, the single step, the
        # resumption), one in the middle, and the last.
        frames, table = 0, {1, 2, 1234, total}
        for _, kind, count in events(tape_lines):
            if kind in ("tecla", "botao"):
                table.add(frames + 1)
            if kind in ("quadro", "tique-quadro"):
                frames += count
        place = scenario(folder)
        for frame in sorted(f for f in table if f <= total):
            report, ticks = report_at(program, folder, tape_lines, frame, scratch)
            nave, camera, px, py, pz, dx, dy, dz, vel, pitch, yaw, roll = report
            milliseconds = ticks * 10
            expected = [str(frame), "%d.%03d" % (milliseconds // 1000, milliseconds % 1000), nave, px, py, pz,
                        dx, dy, dz, vel, roll, yaw, pitch]
            seen = rows[frame - 1].split(",") if frame <= len(rows) else []
            height = height_above(place, float(px), float(py), float(pz))
            if len(seen) != 15 or seen[:13] != expected or seen[14] != camera:
                failures.append("quadro %d: esperado %s,...,%s; visto %s" % (frame, ",".join(expected), camera,
                                                                            rows[frame - 1] if seen else "nada"))
            elif (height is None) != (seen[13] == "") or (height is not None and abs(float(seen[13]) - height) > 2e-6):
                failures.append("quadro %d: altura esperada %r, vista %r" % (frame, height, seen[13]))
    for failure in failures:
        print("FALHOU: " + failure)
    if not failures:
        print("telemetria igual aos relatorios do passo em %d quadros" % len(table))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
