"""What a screen reader hears from the running program, through AT-SPI.

Started by atspi-check inside a private D-Bus session with the AT-SPI bus
and the program running on an X server. Brings up the four forms as a user
would ("Calcular" with no category, "Aceptar", "Cargo", "Hs. N. Medio",
"Calcular") by the buttons' AT-SPI actions, and checks in each form that
every input (text box, combo box, button, check box, option button, scroll
bar) has a name, and that the names are the expected ones, in order.
"""

import sys
import time

import pyatspi

INPUTS = {
    pyatspi.ROLE_TEXT: "texto",
    pyatspi.ROLE_ENTRY: "texto",
    pyatspi.ROLE_COMBO_BOX: "combo",
    pyatspi.ROLE_PUSH_BUTTON: "botón",
    pyatspi.ROLE_TOGGLE_BUTTON: "conmutador",
    pyatspi.ROLE_CHECK_BOX: "casilla",
    pyatspi.ROLE_RADIO_BUTTON: "opción",
    pyatspi.ROLE_SCROLL_BAR: "barra",
}

DEDUCTIONS = ["IOSPER", "OSPLAD", "VELDOR", "Aporte jubilatorio", "Caja compensadora", "Ley 4035", "Seguro (3011)"]
BRACKETS = ["Menos de 1 año", "Entre 1 y 2 años", "Entre 2 y 5 años", "Entre 5 y 7 años", "Entre 7 y 10 años",
            "Entre 10 y 12 años", "Entre 12 y 15 años", "Entre 15 y 17 años", "Entre 17 y 20 años",
            "Entre 20 y 22 años", "Entre 22 y 24 años", "Más de 24 años"]

# Every input of each form, hidden ones included, in the order of the form.
EXPECTED = {
    "Ingreso de datos": [
        "Apellido y nombre", "Cargo", "Hs. N. Medio", "Hs. N. Superior",
        "Número de horas N. Medio", "Número de horas N. Superior", "Número de horas con código 06",
        "Número de horas con incentivo", "Número de horas con código 113",
        "Incentivo", "Se cobra el incentivo", "Transporte", "cantidad de km semanales",
        "Ubicación Escuela (Zona)", "Ubicación Escuela (Zona)",  # the box and its text part
        "Inasistencias Just", "Días de inasistencias justificadas", "Hijos", "Cantidad de hijos",
        "Hijos Diferenc", "Cantidad de hijos diferenciados", "Conyuge",
    ] + DEDUCTIONS + BRACKETS + ["Porcentaje de antigüedad", "Calcular", "Salir"],
    "Selección de cargo": [
        "Código del cargo", "Puntos básicos", "Comp básico", "Prol. de jornada", "Jorn. completa",
        "Tarea diferenc.", "Cargo", "Cargo", "Listo", "Salir sin datos",
    ],
    "Haberes": [
        "Cantidad de horas", "Puntaje", "Ptos. Comp Básico", "Prol jorn", "Jorn Comp", "Tarea dif",
        "Nota sobre el comentario", "Poné tu comentario", "Volver", "Imprimir", "Salir",
        "Nota sobre la impresión", "Fecha y hora del recibo", "Desplazamiento del recibo",
    ] + ["Marca de agua"] * 8,
    "Error de selección": ["Aceptar"],
}


# Waiting is for a state; the deadline only ends a hang, so a loaded machine
# never reaches it (atspi-check's own limit and CTest's stay above it).
def wait_for(what, find, seconds=120):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit("atspi: %s did not appear" % what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Pagarel":
            return app
    return None


def showing_window(app, title):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def inputs(window):
    return [n for n in descendants(window) if n.getRole() in INPUTS]


def press(window, name, role=pyatspi.ROLE_PUSH_BUTTON):
    for n in descendants(window):
        if n.getRole() == role and n.name == name:
            action = n.queryAction()
            action.doAction(0)
            return
    sys.exit("atspi: no %s «%s» in «%s»" % (INPUTS.get(role, role), name, window.name))


failures = []


def check(window):
    heard = inputs(window)
    print("== %s: %d inputs" % (window.name, len(heard)))
    for n in heard:
        print("   %-10s %s" % (INPUTS[n.getRole()], n.name or "(SIN NOMBRE)"))
        if not n.name:
            failures.append("%s: an unnamed %s" % (window.name, INPUTS[n.getRole()]))
    names = [n.name for n in heard]
    if names != EXPECTED[window.name]:
        failures.append("%s: heard %s, expected %s" % (window.name, names, EXPECTED[window.name]))


app = wait_for("the program", application)
entry = wait_for("Ingreso de datos", lambda: showing_window(app, "Ingreso de datos"))
check(entry)

press(entry, "Calcular")
notice = wait_for("the error notice", lambda: showing_window(app, "Error de selección"))
check(notice)
press(notice, "Aceptar")

press(entry, "Cargo", pyatspi.ROLE_RADIO_BUTTON)
selection = wait_for("the selection form", lambda: showing_window(app, "Selección de cargo"))
check(selection)

press(entry, "Hs. N. Medio", pyatspi.ROLE_RADIO_BUTTON)
press(entry, "Calcular")
receipt = wait_for("the receipt", lambda: showing_window(app, "Haberes"))
check(receipt)

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print("atspi: every input of the four forms has its name")
